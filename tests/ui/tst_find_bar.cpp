// The find bar on real pages: where typing lands, the count, next and previous with wrapping,
// case, matches in one row and in the last row, and the mark behind the match.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "tests/ui/ui_harness.h"
#include "ui/content_view.h"
#include "ui/find_bar.h"
#include "ui/main_panel.h"
#include "ui/row_scroll_bar.h"

namespace {

// Information rows, one per text.
std::string InfoMenu(const QStringList& texts) {
  std::string menu;
  for (const QString& text : texts) menu += MenuLine('i', {text.toStdString(), "", "h", "1"});
  return menu + ".\r\n";
}

// `count` rows "Row N", with `word` added to the rows listed.
QStringList NumberedRows(int count, const QList<int>& withWord, const QString& word) {
  QStringList rows;
  for (int i = 0; i < count; ++i)
    rows << QString("Row %1%2").arg(i).arg(withWord.contains(i) ? " " + word : QString());
  return rows;
}

const QColor kMark(0xFF, 0xD8, 0x4D);

bool BandHasMark(TContentView& view, int64_t row) {
  const QImage image = Grab(view);
  const QRect band = view.RowBand(row).intersected(image.rect());
  for (int y = band.top(); y <= band.bottom(); ++y)
    for (int x = band.left(); x <= band.right(); ++x)
      if (image.pixelColor(x, y) == kMark) return true;
  return false;
}

}  // namespace

class TstFindBar : public QObject {
  Q_OBJECT

 private slots:
  void Finds_data();
  void Finds();
  void MarkShowsWhileTheFieldHasTheFocus();
  void NewPageForgetsTheMatches();
};

void TstFindBar::Finds_data() {
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<int>("top");
  QTest::addColumn<QString>("typed");
  // Pressed one after the other once the text is typed: "Return", "Shift+Return", "F3",
  // "Shift+F3"; the wanted row, start and count come first for the typing, then per key.
  QTest::addColumn<QStringList>("keys");
  QTest::addColumn<QList<int>>("wantRows");
  QTest::addColumn<QList<int>>("wantStarts");
  QTest::addColumn<QStringList>("wantCounts");

  QTest::newRow("no match") << QStringList{"alpha", "beta"} << 0 << "gamma" << QStringList{"Return"}
                            << QList<int>{0, 0} << QList<int>{-1, -1}
                            << QStringList{"No matches", "No matches"};
  QTest::newRow("any case") << QStringList{"Hello", "say hello WORLD"} << 0 << "world"
                            << QStringList{} << QList<int>{1} << QList<int>{10}
                            << QStringList{"1 of 1"};
  QTest::newRow("upper typed, lower shown")
      << QStringList{"nothing", "the end"} << 0 << "END" << QStringList{} << QList<int>{1}
      << QList<int>{4} << QStringList{"1 of 1"};
  QTest::newRow("beyond ASCII, any case")
      << QStringList{"plain", "Ärger im Café"} << 0 << "CAFÉ" << QStringList{} << QList<int>{1}
      << QList<int>{9} << QStringList{"1 of 1"};
  QTest::newRow("from the top row on, then wrapping")
      << NumberedRows(60, {5, 40}, "needle") << 20 << "NEEDLE"
      << QStringList{"Return", "Return", "Shift+Return", "F3", "Shift+F3", "Shift+F3"}
      << QList<int>{40, 5, 40, 5, 40, 5, 40} << QList<int>{7, 6, 7, 6, 7, 6, 7}
      << QStringList{"2 of 2", "1 of 2", "2 of 2", "1 of 2", "2 of 2", "1 of 2", "2 of 2"};
  QTest::newRow("several in one row")
      << QStringList{"x", "ab ab", "ab"} << 0 << "ab" << QStringList{"Return", "Return", "F3"}
      << QList<int>{1, 1, 2, 1} << QList<int>{0, 3, 0, 0}
      << QStringList{"1 of 3", "2 of 3", "3 of 3", "1 of 3"};
  QTest::newRow("only in the last row")
      << NumberedRows(3000, {2999}, "omega") << 0 << "omega" << QStringList{"Return"}
      << QList<int>{2999, 2999} << QList<int>{9, 9} << QStringList{"1 of 1", "1 of 1"};
}

void TstFindBar::Finds() {
  QFETCH(QStringList, rows);
  QFETCH(int, top);
  QFETCH(QString, typed);
  QFETCH(QStringList, keys);
  QFETCH(QList<int>, wantRows);
  QFETCH(QList<int>, wantStarts);
  QFETCH(QStringList, wantCounts);
  TSite site;
  site.Set("", InfoMenu(rows));
  auto window = OpenWindow(site);
  QVERIFY(window);
  TContentView& view = window->View();
  window->Bar().SetPosition(top);
  TFindBar& bar = window->FindBar();
  bar.Open();
  QVERIFY(bar.Field().hasFocus());

  auto check = [&](int step) {
    QTRY_COMPARE(bar.CountText(), wantCounts[step]);
    QCOMPARE(view.CurrentRow(), wantRows[step]);
    const TRowHighlight mark = view.Highlight();
    if (wantStarts[step] < 0) {
      QCOMPARE(mark.Row, -1);
      return;
    }
    QCOMPARE(mark.Row, wantRows[step]);
    QCOMPARE(mark.Start, wantStarts[step]);
    QCOMPARE(mark.Length, typed.size());
    // The row is scrolled into view, whole.
    QVERIFY(view.rect().contains(view.RowBand(wantRows[step])));
  };
  QTest::keyClicks(&bar.Field(), typed);
  check(0);
  if (QTest::currentTestFailed()) return;
  for (int i = 0; i < keys.size(); ++i) {
    const QString& key = keys[i];
    const Qt::KeyboardModifiers shift =
        key.startsWith("Shift+") ? Qt::ShiftModifier : Qt::NoModifier;
    QTest::keyClick(&bar.Field(), key.endsWith("F3") ? Qt::Key_F3 : Qt::Key_Return, shift);
    check(i + 1);
    if (QTest::currentTestFailed()) return;
  }
  QVERIFY(bar.Field().hasFocus());
  QCOMPARE(window->Requests.size(), 1u);
}

void TstFindBar::MarkShowsWhileTheFieldHasTheFocus() {
  TSite site;
  site.Set("", InfoMenu({"first", "a word here", "last"}));
  auto window = OpenWindow(site);
  QVERIFY(window);
  TContentView& view = window->View();
  TFindBar& bar = window->FindBar();
  bar.Open();
  QTest::keyClicks(&bar.Field(), "word");
  QTRY_COMPARE(bar.CountText(), QString("1 of 1"));
  QTRY_VERIFY(BandHasMark(view, 1));
  QVERIFY(!BandHasMark(view, 0));

  window->Address().setFocus();
  QTRY_VERIFY(!BandHasMark(view, 1));
  QCOMPARE(view.CurrentRow(), 1);
  bar.Field().setFocus();
  QTRY_VERIFY(BandHasMark(view, 1));

  bar.Close();
  QVERIFY(view.hasFocus());
  QTRY_VERIFY(!BandHasMark(view, 1));
}

void TstFindBar::NewPageForgetsTheMatches() {
  TSite site;
  site.Set("", InfoMenu({"one word", "two"}));
  site.Set("/next", InfoMenu({"nothing", "at all", "word again"}));
  auto window = OpenWindow(site);
  QVERIFY(window);
  TFindBar& bar = window->FindBar();
  bar.Open();
  QTest::keyClicks(&bar.Field(), "word");
  QTRY_COMPARE(bar.CountText(), QString("1 of 1"));
  Visit(*window, site, "/next");
  QCOMPARE(window->Browser().Elements().size(), 3u);
  QCOMPARE(bar.CountText(), QString());
  QCOMPARE(window->View().Highlight().Row, -1);
  // The next search is on the new page.
  bar.FindNext();
  QTRY_COMPARE(bar.CountText(), QString("1 of 1"));
  QCOMPARE(window->View().CurrentRow(), 2);
}

QTEST_MAIN(TstFindBar)
#include "tst_find_bar.moc"
