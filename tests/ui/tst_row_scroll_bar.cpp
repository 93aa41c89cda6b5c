// The row scroll bar's own rules: programs clamp into 0..Max, the user stops at Max - PageSize + 1.
#include <QSignalSpy>
#include <QTest>

#include "ui/row_scroll_bar.h"

// TRowScrollBar is tested here on its own, with no window. Program calls go through SetParams and
// SetPosition. User moves go through QAbstractSlider actions, keys and groove clicks.
class TstRowScrollBar : public QObject {
  Q_OBJECT

 private slots:
  void StartsWithTheLayoutValues();
  void SetParamsClamps_data();
  void SetParamsClamps();
  void UserActionsStopAtTheUserLimit_data();
  void UserActionsStopAtTheUserLimit();
  void KeysAndGrooveClicksMoveLikeTheBar();
  void ThumbShowsThePageOfTheRows();
};

void TstRowScrollBar::StartsWithTheLayoutValues() {
  TRowScrollBar bar;
  // The object name "sbScroll" is how the shortcut tests find this bar among a window's children.
  QCOMPARE(bar.objectName(), QString("sbScroll"));
  QCOMPARE(bar.orientation(), Qt::Vertical);
  QCOMPARE(bar.Min(), 0);
  QCOMPARE(bar.Max(), 100);
  QCOMPARE(bar.Position(), 0);
  QCOMPARE(bar.PageSize(), 0);
}

void TstRowScrollBar::SetParamsClamps_data() {
  QTest::addColumn<qint64>("startPosition");
  QTest::addColumn<qint64>("position");
  QTest::addColumn<qint64>("max");
  QTest::addColumn<qint64>("pageSize");
  QTest::addColumn<qint64>("wantPosition");
  QTest::addColumn<qint64>("wantPageSize");
  // changes counts the Change signals raised by the second SetParams call. The rows show a signal
  // only when the position moves; a new Max or page size alone raises none.
  QTest::addColumn<int>("changes");
  QTest::newRow("inside the range") << 0LL << 7LL << 20LL << 5LL << 7LL << 5LL << 1;
  // Not into Max - PageSize + 1: a program may put the last row at the top.
  QTest::newRow("up to Max, past the user limit") << 0LL << 20LL << 20LL << 5LL << 20LL << 5LL << 1;
  QTest::newRow("above Max") << 0LL << 150LL << 20LL << 5LL << 20LL << 5LL << 1;
  // A negative position is clamped up to Min 0. That is a move from 3, so it raises one Change.
  QTest::newRow("below Min") << 3LL << -4LL << 20LL << 5LL << 0LL << 5LL << 1;
  // A negative page size becomes 0, while the position 2 is kept as given.
  QTest::newRow("negative page size") << 0LL << 2LL << 20LL << -3LL << 2LL << 0LL << 1;
  QTest::newRow("unchanged position raises nothing")
      << 7LL << 7LL << 30LL << 9LL << 7LL << 9LL << 0;
  // Start at 15, then Max is cut to 10: the position is pulled down to 10, and that pull counts as
  // a change.
  QTest::newRow("a smaller Max pulls the position")
      << 15LL << 15LL << 10LL << 5LL << 10LL << 5LL << 1;
  // PageSize 17 is kept though it exceeds Max 0: the page size is not clamped to Max.
  QTest::newRow("no rows") << 0LL << 0LL << 0LL << 17LL << 0LL << 17LL << 0;
}

void TstRowScrollBar::SetParamsClamps() {
  QFETCH(qint64, startPosition);
  QFETCH(qint64, position);
  QFETCH(qint64, max);
  QFETCH(qint64, pageSize);
  QFETCH(qint64, wantPosition);
  QFETCH(qint64, wantPageSize);
  QFETCH(int, changes);
  TRowScrollBar bar;
  // The first SetParams puts the bar at startPosition before the spy exists, so only the call
  // under test is counted.
  bar.SetParams(startPosition, 100, 0);
  QSignalSpy spy(&bar, &TRowScrollBar::Change);
  bar.SetParams(position, max, pageSize);
  QCOMPARE(bar.Position(), wantPosition);
  // Max is taken as given in every row; only the position and the page size are clamped.
  QCOMPARE(bar.Max(), max);
  QCOMPARE(bar.PageSize(), wantPageSize);
  QCOMPARE(spy.count(), changes);
}

void TstRowScrollBar::UserActionsStopAtTheUserLimit_data() {
  QTest::addColumn<qint64>("start");
  QTest::addColumn<int>("action");
  QTest::addColumn<int>("dragTo");
  QTest::addColumn<qint64>("want");
  // Max 40, PageSize 17: the user can go as far as 24.
  QTest::newRow("line down") << 5LL << int(QAbstractSlider::SliderSingleStepAdd) << 0 << 6LL;
  QTest::newRow("line up") << 5LL << int(QAbstractSlider::SliderSingleStepSub) << 0 << 4LL;
  QTest::newRow("line up at the top")
      << 0LL << int(QAbstractSlider::SliderSingleStepSub) << 0 << 0LL;
  // A page step is 8 rows whatever the page size: 5 + 8 = 13.
  QTest::newRow("page down by 8") << 5LL << int(QAbstractSlider::SliderPageStepAdd) << 0 << 13LL;
  QTest::newRow("page up by 8") << 10LL << int(QAbstractSlider::SliderPageStepSub) << 0 << 2LL;
  // 20 + 8 = 28, which stops at the user limit 24.
  QTest::newRow("page down stops") << 20LL << int(QAbstractSlider::SliderPageStepAdd) << 0 << 24LL;
  QTest::newRow("line down at the limit")
      << 24LL << int(QAbstractSlider::SliderSingleStepAdd) << 0 << 24LL;
  // SliderToMaximum ends at the user limit 24, not at Max 40.
  QTest::newRow("to the end") << 0LL << int(QAbstractSlider::SliderToMaximum) << 0 << 24LL;
  QTest::newRow("to the start") << 30LL << int(QAbstractSlider::SliderToMinimum) << 0 << 0LL;
  // Back may leave the position past the limit; the user's next step comes from there.
  QTest::newRow("line up from past the limit")
      << 40LL << int(QAbstractSlider::SliderSingleStepSub) << 0 << 24LL;
  // From 40 a page up gives 32, still past 24, so it lands on 24.
  QTest::newRow("page up from past the limit")
      << 40LL << int(QAbstractSlider::SliderPageStepSub) << 0 << 24LL;
  // From 30 a page up gives 30 - 8 = 22, inside the limit, so it stays 22.
  QTest::newRow("page up from just past the limit")
      << 30LL << int(QAbstractSlider::SliderPageStepSub) << 0 << 22LL;
  // A drag to 11 is within the limit and is taken as is.
  QTest::newRow("drag") << 0LL << int(QAbstractSlider::SliderMove) << 11 << 11LL;
}

void TstRowScrollBar::UserActionsStopAtTheUserLimit() {
  QFETCH(qint64, start);
  QFETCH(int, action);
  QFETCH(int, dragTo);
  QFETCH(qint64, want);
  TRowScrollBar bar;
  bar.SetParams(start, 40, 17);
  // UserLimit is Max - PageSize + 1: 40 - 17 + 1 = 24.
  QCOMPARE(bar.UserLimit(), 24);
  QSignalSpy spy(&bar, &TRowScrollBar::Change);
  // For a drag the slider position is set first, so the SliderMove action carries dragTo into the
  // bar.
  if (action == QAbstractSlider::SliderMove) bar.setSliderPosition(dragTo);
  bar.triggerAction(static_cast<QAbstractSlider::SliderAction>(action));
  QCOMPARE(bar.Position(), want);
  // A move raises Change once. An action that leaves the position where it was, as at the top or
  // at the limit, raises none.
  QCOMPARE(spy.count(), want == start ? 0 : 1);
  // The widget shows what the bar holds.
  QCOMPARE(bar.value(), static_cast<int>(std::min<qint64>(want, 24)));
}

void TstRowScrollBar::KeysAndGrooveClicksMoveLikeTheBar() {
  TRowScrollBar bar;
  // The bar is given a real size, shown, and awaited until exposed. This lets key clicks and the
  // click at y 380 reach a groove below the thumb.
  bar.resize(16, 400);
  bar.SetParams(0, 100, 17);
  bar.show();
  QVERIFY(QTest::qWaitForWindowExposed(&bar));
  bar.setFocus();
  QTest::keyClick(&bar, Qt::Key_Down);
  QCOMPARE(bar.Position(), 1);
  QTest::keyClick(&bar, Qt::Key_PageDown);
  // PageDown adds 8 rows: 1 + 8 = 9.
  QCOMPARE(bar.Position(), 9);
  QTest::keyClick(&bar, Qt::Key_End);
  // End stops at the user limit, 100 - 17 + 1 = 84.
  QCOMPARE(bar.Position(), 84);
  QTest::keyClick(&bar, Qt::Key_Home);
  QCOMPARE(bar.Position(), 0);
  // A click on the groove below the thumb pages by 8 rows, not by the thumb's 17.
  QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(8, 380));
  QCOMPARE(bar.Position(), 8);
}

void TstRowScrollBar::ThumbShowsThePageOfTheRows() {
  TRowScrollBar bar;
  bar.SetParams(3, 40, 17);
  // The widget's QScrollBar range runs from 0 to the user limit, with the page size as its page
  // step, so the thumb stands for the rows on screen.
  QCOMPARE(bar.minimum(), 0);
  QCOMPARE(bar.maximum(), 24);
  QCOMPARE(bar.pageStep(), 17);
  QCOMPARE(bar.value(), 3);
  // A program position may go past the user limit: Position keeps 40 while the widget's value
  // stays at 24.
  bar.SetPosition(40);
  QCOMPARE(bar.Position(), 40);
  QCOMPARE(bar.value(), 24);
}

QTEST_MAIN(TstRowScrollBar)
#include "tst_row_scroll_bar.moc"
