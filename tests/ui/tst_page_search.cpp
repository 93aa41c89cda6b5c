// Finding in rows without a window: matches within a row, rows beyond ASCII, the bound of what a
// row draws, the order of a search that starts part-way down and wraps, next and previous before
// and after the count is done, and the count of a huge page in memory that does not grow with
// its matches.
#include <QTest>
#include <memory>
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

TFindMatch Seek(const TPageSearch& search, const TFindMatch& from, int direction, int64_t budget) {
  TPageSearch::TSeek seek = search.StartSeek(from, direction);
  while (!search.SeekStep(seek, budget)) {
  }
  return seek.Found.value_or(TFindMatch{});
}

// Every match in page order, as the search hands them out: counted, then walked with next from
// the first one, which comes back to it after every match; each one's index follows the last,
// and previous walks the same way back.
void FindAll(const TElementList& rows, const QString& needle, int64_t from, int64_t budget,
             std::vector<TFindMatch>& all) {
  all.clear();
  TPageSearch search(rows, needle, from);
  while (!search.Step(budget)) {
  }
  const uint64_t count = search.Count();
  QCOMPARE(search.First().has_value(), count > 0);
  if (count == 0) return;
  std::vector<TFindMatch> walk = {*search.First()};
  for (uint64_t i = 0; i < count; ++i) walk.push_back(Seek(search, walk.back(), +1, budget));
  QCOMPARE(walk.back(), walk.front());
  walk.pop_back();
  all.resize(count);
  const uint64_t first = search.IndexOf(walk.front());
  for (uint64_t i = 0; i < count; ++i) {
    QCOMPARE(search.IndexOf(walk[i]), (first + i) % count);
    all[(first + i) % count] = walk[i];
  }
  for (uint64_t i = 0; i < count; ++i)
    QCOMPARE(Seek(search, all[i], -1, budget), all[(i + count - 1) % count]);
}

}  // namespace

Q_DECLARE_METATYPE(std::vector<TFindMatch>)

class TstPageSearch : public QObject {
  Q_OBJECT

 private slots:
  void MatchesInARow_data();
  void MatchesInARow();
  void StartsAtTheRowAndWraps();
  void SeeksBeforeAndAfterTheCountIsDone();
  void CountsAHugePageInMemoryThatDoesNotGrowWithMatches_data();
  void CountsAHugePageInMemoryThatDoesNotGrowWithMatches();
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
    std::vector<TFindMatch> all;
    FindAll(rows, needle, 0, budget, all);
    if (QTest::currentTestFailed()) return;
    for (const TFindMatch& match : all) {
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
      QCOMPARE(search.Count(), all.size());
      const size_t want = from == 0 ? 0 : from <= 2 ? 1 : from <= 5 ? 2 : 0;
      // Known as soon as found, the first match never changes.
      QVERIFY(first);
      QCOMPARE(*first, all[want]);
      QCOMPARE(search.IndexOf(*first), want);
      std::vector<TFindMatch> found;
      FindAll(rows, "KEY", from, budget, found);
      QCOMPARE(found, all);
    }
  }
  std::vector<TFindMatch> none;
  FindAll(rows, "", 0, 10, none);
  QVERIFY(none.empty());
  FindAll(Rows({}), "key", 0, 10, none);
  QVERIFY(none.empty());
  // A match never spans two rows.
  FindAll(Rows({"ab", "cd"}), "bc", 0, 10, none);
  QVERIFY(none.empty());
}

void TstPageSearch::SeeksBeforeAndAfterTheCountIsDone() {
  // Several blocks of rows, most without a match, so that a seek passes over whole blocks that
  // are counted, blocks part-counted and blocks not counted yet.
  std::vector<std::string> lines;
  for (int i = 0; i < 700; ++i) lines.push_back("Row " + std::to_string(i));
  const std::vector<int> withWord = {3, 64, 65, 127, 128, 420, 699};
  for (int row : withWord) lines[static_cast<size_t>(row)] += " word";
  lines[420] += " and word";
  const TElementList rows = Rows(lines);
  std::vector<TFindMatch> all;
  for (int row : withWord) {
    const int start = 6 + (row >= 10) + (row >= 100);
    all.push_back({row, start, 4});
    if (row == 420) all.push_back({row, start + 9, 4});
  }
  const size_t count = all.size();
  for (int64_t from : {0, 100, 500}) {
    for (int64_t counted : {0, 1, 63, 64, 300, 699, 700}) {
      for (int64_t budget : {1, 5, 1000}) {
        TPageSearch search(rows, "Word", from);
        search.Step(counted);
        for (size_t i = 0; i < count; ++i) {
          QCOMPARE(Seek(search, all[i], +1, budget), all[(i + 1) % count]);
          QCOMPARE(Seek(search, all[i], -1, budget), all[(i + count - 1) % count]);
        }
        QCOMPARE(search.Done(), counted == 700);
        QVERIFY(search.Count() <= count);
      }
    }
  }
  // The only match is its own next and previous.
  const TElementList one = Rows({"a", "b", "the one", "c"});
  TPageSearch search(one, "ONE", 3);
  QVERIFY(search.Step(10));
  QCOMPARE(search.Count(), 1u);
  const TFindMatch only = {2, 4, 3};
  QCOMPARE(Seek(search, only, +1, 1), only);
  QCOMPARE(Seek(search, only, -1, 1), only);
}

void TstPageSearch::CountsAHugePageInMemoryThatDoesNotGrowWithMatches_data() {
  QTest::addColumn<QString>("needle");
  QTest::addColumn<QString>("missing");  // as long, matches nothing
  QTest::addColumn<qulonglong>("count");
  QTest::addColumn<int>("lastStart");
  // 20,000,000 bytes of "a" as a text page: 250,000 rows of 80; matches are taken one after the
  // other, never overlapping.
  QTest::newRow("a") << "a"
                     << "b" << 20000000ull << 79;
  QTest::newRow("AA") << "AA"
                      << "BB" << 10000000ull << 78;
  QTest::newRow("aaa") << "aaa"
                       << "bbb" << 6500000ull << 75;
}

void TstPageSearch::CountsAHugePageInMemoryThatDoesNotGrowWithMatches() {
  QFETCH(QString, needle);
  QFETCH(QString, missing);
  QFETCH(qulonglong, count);
  QFETCH(int, lastStart);
  static const TElementList rows =
      GopherTextRows(std::make_shared<const std::string>(20000000, 'a'));
  QCOMPARE(rows.size(), 250000u);
  TPageSearch search(rows, needle, 1000);
  TPageSearch nothing(rows, missing, 1000);
  const size_t footprint = search.Footprint();
  while (!search.Step(4096)) QCOMPARE(search.Footprint(), footprint);
  while (!nothing.Step(4096)) {
  }
  QCOMPARE(search.Count(), count);
  QCOMPARE(nothing.Count(), 0u);
  QCOMPARE(search.Footprint(), nothing.Footprint());
  // Well under a byte per row, let alone per match.
  QVERIFY(search.Footprint() < rows.size());
  const TFindMatch first = {1000, 0, static_cast<int>(needle.size())};
  QCOMPARE(search.First(), first);
  QCOMPARE(search.IndexOf(first), 1000 * (count / 250000));
  const TFindMatch top = {0, 0, first.Length};
  const TFindMatch last = {249999, lastStart, first.Length};
  QCOMPARE(Seek(search, top, -1, 4096), last);
  QCOMPARE(search.IndexOf(last), count - 1);
  QCOMPARE(Seek(search, last, +1, 4096), top);
}

QTEST_MAIN(TstPageSearch)
#include "tst_page_search.moc"
