// Finding in rows without a window: matches within a row, rows beyond ASCII, the bound of what a
// row draws, and the order of a search that starts part-way down and wraps.
#include <QTest>
#include <string>
#include <vector>

#include "model/text_page.h"
#include "ui/page_search.h"

using namespace tolvane::model;

namespace {

// Plain rows, one per line.
TElementList Rows(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  return ParseSpartanCode(text);
}

std::vector<TFindMatch> FindAll(const TElementList& rows, const QString& needle, int64_t from,
                                int64_t budget) {
  TPageSearch search(rows, needle, from);
  while (!search.Step(budget)) {
  }
  return search.Matches();
}

}  // namespace

Q_DECLARE_METATYPE(std::vector<TFindMatch>)

class TstPageSearch : public QObject {
  Q_OBJECT

 private slots:
  void MatchesInARow_data();
  void MatchesInARow();
  void StartsAtTheRowAndWraps();
};

void TstPageSearch::MatchesInARow_data() {
  QTest::addColumn<QString>("row");  // UTF-8
  QTest::addColumn<QString>("needle");
  QTest::addColumn<QList<int>>("starts");
  QTest::newRow("none") << "abcdef"
                        << "xyz" << QList<int>{};
  QTest::newRow("needle longer than the row") << "ab"
                                              << "abc" << QList<int>{};
  QTest::newRow("whole row") << "Needle"
                             << "nEEDLE" << QList<int>{0};
  QTest::newRow("at the very end") << "the end"
                                   << "END" << QList<int>{4};
  QTest::newRow("one letter") << "banana"
                              << "A" << QList<int>{1, 3, 5};
  QTest::newRow("overlapping are taken one after the other") << "aaaaa"
                                                             << "aa" << QList<int>{0, 2};
  QTest::newRow("repeating needle") << "xabababx"
                                    << "abab" << QList<int>{1};
  QTest::newRow("near miss before a match") << "abcabd abd"
                                            << "abd" << QList<int>{3, 7};
  QTest::newRow("punctuation") << "a => b => c"
                               << "=>" << QList<int>{2, 7};
  // Beyond ASCII the places count UTF-16 units, as the row is drawn.
  QTest::newRow("after letters beyond ASCII")
      << QString::fromUtf8("Größe und Maß: abc") << "ABC" << QList<int>{15};
  QTest::newRow("after a character beyond 16 bits")
      << QString::fromUtf8("\xF0\x9F\x98\x80 smile") << "SMILE" << QList<int>{3};
  QTest::newRow("letters beyond ASCII in any case")
      << QString::fromUtf8("Ärger im CAFÉ, café") << QString::fromUtf8("Café") << QList<int>{9, 15};
  // A needle beyond ASCII may still match plain ASCII: the Kelvin sign folds to "k".
  QTest::newRow("needle folding to ASCII") << "kelvin and KELVIN"
                                           << QString::fromUtf8(
                                                  "\xE2\x84\xAA"
                                                  "elvin")
                                           << QList<int>{0, 11};
  QTest::newRow("needle beyond ASCII, plain row")
      << "zanzibar" << QString::fromUtf8("z\xC3\xA4nzibar") << QList<int>{};
  QTest::newRow("invalid bytes count as one character each")
      << QString::fromLatin1("\xff\xfe tail") << "TAIL" << QList<int>{3};
}

void TstPageSearch::MatchesInARow() {
  QFETCH(QString, row);
  QFETCH(QString, needle);
  QFETCH(QList<int>, starts);
  // A row of raw bytes: Latin-1 rows stand for bytes that are no UTF-8.
  const std::string bytes =
      QTest::currentDataTag() == QByteArray("invalid bytes count as one character each")
          ? row.toLatin1().toStdString()
          : row.toStdString();
  const TElementList rows = Rows({bytes});
  for (int64_t budget : {1, 1000}) {
    QList<int> found;
    for (const TFindMatch& match : FindAll(rows, needle, 0, budget)) {
      QCOMPARE(match.Row, 0);
      QCOMPARE(match.Length, needle.size());
      found << match.Start;
    }
    QCOMPARE(found, starts);
  }
}

void TstPageSearch::StartsAtTheRowAndWraps() {
  const TElementList rows = Rows({"key 0", "none", "key 2", "none", "none", "key 5 key", "none",
                                  std::string(3000, 'x') + "key"});
  const std::vector<TFindMatch> all = {{0, 0, 3}, {2, 0, 3}, {5, 0, 3}, {5, 6, 3}};
  // A row draws no more than 2048 characters: the last row's "key" is not found.
  for (int64_t budget : {1, 2, 100}) {
    for (int64_t from = 0; from < 8; ++from) {
      TPageSearch search(rows, "KEY", from);
      std::optional<TFindMatch> first;
      while (!search.Step(budget))
        if (!first) first = search.First();
      if (!first) first = search.First();
      QCOMPARE(search.Matches(), all);
      const size_t want = from == 0 ? 0 : from <= 2 ? 1 : from <= 5 ? 2 : 0;
      QCOMPARE(search.FirstIndex(), want);
      // Known as soon as found, the first match never changes.
      QVERIFY(first);
      QCOMPARE(*first, all[want]);
    }
  }
  QVERIFY(FindAll(rows, "", 0, 10).empty());
  QVERIFY(FindAll(Rows({}), "key", 0, 10).empty());
}

QTEST_MAIN(TstPageSearch)
#include "tst_page_search.moc"
