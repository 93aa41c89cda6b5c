// The find bar on real pages: where typing lands, the count, next and previous with wrapping,
// case, matches in one row and in the last row, and the mark behind the match; then, in slices
// of one row, the count while the search runs, next and previous before it is done, a text
// edited part-way and a new page part-way.
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QRegularExpression>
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

bool CountDone(const QString& text) {
  return text == "No matches" || text.contains(" of ");
}

// Runs the window's events until the count is done, keeping every count text shown on the way.
QStringList CountTexts(TFindBar& bar) {
  QStringList seen = {bar.CountText()};
  const QDeadlineTimer deadline(20000);
  while (!CountDone(seen.last()) && !deadline.hasExpired()) {
    QCoreApplication::processEvents();
    if (bar.CountText() != seen.last()) seen << bar.CountText();
  }
  return seen;
}

void PressKeys(TFindBar& bar, const QStringList& keys) {
  for (const QString& key : keys)
    QTest::keyClick(&bar.Field(), key.endsWith("F3") ? Qt::Key_F3 : Qt::Key_Return,
                    key.startsWith("Shift+") ? Qt::ShiftModifier : Qt::NoModifier);
}

// A window on `menu` whose find bar counts one row a slice, with `text` typed into it: each
// slice leaves the search part way for the test to look at.
std::unique_ptr<TTestMain> FindingRowByRow(TSite& site, const std::string& menu,
                                           const QString& text) {
  site.Set("", menu);
  auto window = OpenWindow(site);
  if (!window) return nullptr;
  TFindBar& bar = window->FindBar();
  bar.SetSlice(1, 0);
  bar.Open();
  QTest::keyClicks(&bar.Field(), text);
  return window;
}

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
  void CountWhileTheSearchRuns_data();
  void CountWhileTheSearchRuns();
  void StepsWhileTheSearchRuns_data();
  void StepsWhileTheSearchRuns();
  void EditingTheTextPartWayStartsAgain();
  void NewPagePartWayForgetsTheSearch();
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
    PressKeys(bar, {keys[i]});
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

void TstFindBar::CountWhileTheSearchRuns_data() {
  QTest::addColumn<QList<int>>("withWord");
  QTest::addColumn<QString>("wantFirst");
  QTest::addColumn<QString>("wantLast");
  QTest::addColumn<int>("wantRow");
  QTest::newRow("every row") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << "At least 1 match"
                             << "1 of 10" << 0;
  QTest::newRow("last row only") << QList<int>{9} << ""
                                 << "1 of 1" << 9;
  QTest::newRow("none") << QList<int>{} << ""
                        << "No matches" << 0;
}

void TstFindBar::CountWhileTheSearchRuns() {
  QFETCH(QList<int>, withWord);
  QFETCH(QString, wantFirst);
  QFETCH(QString, wantLast);
  QFETCH(int, wantRow);
  TSite site;
  auto window = FindingRowByRow(site, InfoMenu(NumberedRows(10, withWord, "word")), "word");
  QVERIFY(window);
  TFindBar& bar = window->FindBar();
  // One row counted, the top one: the count says only what it has found so far, never a total.
  const QStringList seen = CountTexts(bar);
  QCOMPARE(seen.first(), wantFirst);
  QCOMPARE(seen.last(), wantLast);
  static const QRegularExpression partWay("^At least (\\d+) match(es)?$");
  int before = 0;
  for (const QString& text : seen.mid(0, seen.size() - 1)) {
    if (text.isEmpty()) continue;
    const QRegularExpressionMatch match = partWay.match(text);
    QVERIFY2(match.hasMatch(), qPrintable(text));
    const int found = match.captured(1).toInt();
    QVERIFY(found > before && found < withWord.size());
    QCOMPARE(match.captured(2).isEmpty(), found == 1);
    before = found;
  }
  QCOMPARE(window->View().CurrentRow(), wantRow);
  QCOMPARE(window->View().Highlight().Row, withWord.isEmpty() ? -1 : wantRow);
}

void TstFindBar::StepsWhileTheSearchRuns_data() {
  QTest::addColumn<QList<int>>("withWord");
  QTest::addColumn<QStringList>("keys");  // pressed at once after typing, as in Finds
  QTest::addColumn<int>("wantRow");
  QTest::addColumn<QString>("wantCount");
  const QList<int> every = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  QTest::newRow("next twice") << every << QStringList{"Return", "F3"} << 2 << "3 of 10";
  QTest::newRow("previous wraps to rows not counted yet")
      << every << QStringList{"Shift+Return"} << 9 << "10 of 10";
  QTest::newRow("next, then previous twice")
      << every << QStringList{"Return", "Shift+F3", "Shift+Return"} << 9 << "10 of 10";
  QTest::newRow("next before the first match is found")
      << QList<int>{4, 7} << QStringList{"Return"} << 7 << "2 of 2";
  QTest::newRow("next past the only match")
      << QList<int>{8} << QStringList{"Return", "Return"} << 8 << "1 of 1";
  QTest::newRow("no match") << QList<int>{} << QStringList{"Return", "Shift+Return"} << 0
                            << "No matches";
}

void TstFindBar::StepsWhileTheSearchRuns() {
  QFETCH(QList<int>, withWord);
  QFETCH(QStringList, keys);
  QFETCH(int, wantRow);
  QFETCH(QString, wantCount);
  TSite site;
  auto window = FindingRowByRow(site, InfoMenu(NumberedRows(10, withWord, "word")), "word");
  QVERIFY(window);
  TFindBar& bar = window->FindBar();
  QVERIFY(!CountDone(bar.CountText()));
  PressKeys(bar, keys);
  QCOMPARE(CountTexts(bar).last(), wantCount);
  QCOMPARE(window->View().CurrentRow(), wantRow);
  if (withWord.isEmpty()) return;
  const TRowHighlight mark = window->View().Highlight();
  QCOMPARE(mark.Row, wantRow);
  QCOMPARE(mark.Start, 4 + QString::number(wantRow).size() + 1);
  QCOMPARE(mark.Length, 4);
}

void TstFindBar::EditingTheTextPartWayStartsAgain() {
  TSite site;
  auto window = FindingRowByRow(site, InfoMenu(QStringList(10, "ab abc")), "ab");
  QVERIFY(window);
  TFindBar& bar = window->FindBar();
  TContentView& view = window->View();
  QCOMPARE(bar.CountText(), QString("At least 2 matches"));
  QTest::keyClick(&bar.Field(), Qt::Key_Return);
  // The next match is in the top row too, after the first.
  QCOMPARE(view.Highlight().Start, 3);
  // A new text counts afresh from the top row, from its first match there.
  QTest::keyClicks(&bar.Field(), "C");
  QCOMPARE(bar.CountText(), QString("At least 1 match"));
  QCOMPARE(view.Highlight().Start, 3);
  QCOMPARE(view.Highlight().Length, 3);
  QCOMPARE(CountTexts(bar).last(), QString("1 of 10"));
  QTest::keyClick(&bar.Field(), Qt::Key_Backspace);
  QCOMPARE(CountTexts(bar).last(), QString("1 of 20"));
  QCOMPARE(view.Highlight().Start, 0);
  QCOMPARE(view.Highlight().Length, 2);
  bar.Field().clear();
  QCOMPARE(bar.CountText(), QString());
  QCOMPARE(view.Highlight().Row, -1);
}

void TstFindBar::NewPagePartWayForgetsTheSearch() {
  TSite site;
  site.Set("/next", InfoMenu({"nothing", "at all", "word again"}));
  auto window = FindingRowByRow(
      site, InfoMenu(NumberedRows(5000, QList<int>{0, 1, 2, 4999}, "word")), "word");
  QVERIFY(window);
  TFindBar& bar = window->FindBar();
  QCOMPARE(bar.CountText(), QString("At least 1 match"));
  // A step under way too: each slice counts one more row.
  QTest::keyClick(&bar.Field(), Qt::Key_Return);
  QCOMPARE(bar.CountText(), QString("At least 2 matches"));
  Visit(*window, site, "/next");
  QCOMPARE(window->Browser().Elements().size(), 3u);
  // Neither the count nor a step of the old page comes back.
  QTest::qWait(50);
  QCOMPARE(bar.CountText(), QString());
  QCOMPARE(window->View().Highlight().Row, -1);
  bar.FindNext();
  QCOMPARE(CountTexts(bar).last(), QString("1 of 1"));
  QCOMPARE(window->View().CurrentRow(), 2);
}

QTEST_MAIN(TstFindBar)
#include "tst_find_bar.moc"
