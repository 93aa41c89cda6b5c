// What a newcomer meets: the hint in the empty view after the start-up page failed, and bars
// that grow with a large desktop font instead of clipping their text.
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include "tests/ui/ui_harness.h"
#include "ui/address_edit.h"
#include "ui/content_view.h"
#include "ui/empty_view_hint.h"
#include "ui/toolbar.h"

namespace {

QLabel* Hint(TTestMain& window) {
  return window.View().findChild<QLabel*>("lbEmptyHint");
}

// Pixels of the hint's grey (neither the view's white nor a row's colour) inside `area`.
int GreyPixels(const QImage& image, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c != Qt::white && c.red() == c.green() && c.green() == c.blue()) ++count;
    }
  return count;
}

}  // namespace

class TstFirstContact : public QObject {
  Q_OBJECT

 private slots:
  void EmptyViewAfterAFailedStartSaysWhatToDo_data();
  void EmptyViewAfterAFailedStartSaysWhatToDo();
  void BarsGrowWithTheDesktopFont_data();
  void BarsGrowWithTheDesktopFont();
};

void TstFirstContact::EmptyViewAfterAFailedStartSaysWhatToDo_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<bool>("hinted");
  QTest::addColumn<QString>("status");
  QTest::newRow("no server") << "refused" << true << "Request failed!";
  QTest::newRow("an empty answer") << "empty" << true << "Starting up, please wait.";
  QTest::newRow("a menu") << "menu" << false << "Request loaded successfully.";
  QTest::newRow("an empty menu") << "empty menu" << false << "Request loaded successfully.";
}

void TstFirstContact::EmptyViewAfterAFailedStartSaysWhatToDo() {
  QFETCH(QString, start);
  QFETCH(bool, hinted);
  QFETCH(QString, status);
  TDialogCloser dialogs;
  TSite site;
  site.Set("/docs", MenuLine('i', {"Docs"}) + ".\r\n");
  if (start == "empty") site.Set("", "");
  if (start == "menu") site.Set("", MenuLine('1', {"Docs", "/docs"}) + ".\r\n");
  if (start == "empty menu") site.Set("", ".\r\n");
  auto window = MakeWindow(start == "refused" ? RefusedLoopbackPort() : site.Port());
  QVERIFY(ShowAndStart(*window));
  QCOMPARE(window->StatusText(), status);
  // The specified texts are untouched: the dialog still says why.
  QCOMPARE(dialogs.Seen.size(), start == "refused" ? 1u : 0u);

  QLabel* hint = Hint(*window);
  QVERIFY(hint);
  QCOMPARE(hint->isVisible(), hinted);
  if (!hinted) return;
  QCOMPARE(hint->text(),
           QString("Type an address above and press Return, or choose Home (Alt+Home) to try "
                   "again."));
  // Drawn inside the view, not as a row: no rows, and clicks pass through it to the view.
  QVERIFY(window->Browser().Elements().empty());
  QVERIFY(window->View().rect().contains(hint->geometry()));
  QCOMPARE(window->View().childAt(hint->geometry().center()), nullptr);
  const QImage drawn = window->View().grab().toImage();
  QVERIFY2(GreyPixels(drawn, hint->geometry()) > 100, "the hint's text is not drawn");
  QCOMPARE(GreyPixels(drawn, QRect(0, 0, drawn.width(), hint->geometry().top())), 0);

  // A page with rows takes its place.
  window->Address().setText(
      QString::fromStdString("gopher://127.0.0.1:" + std::to_string(site.Port()) + "/docs"));
  QTest::keyClick(&window->Address(), Qt::Key_Return);
  QCOMPARE(window->Browser().Elements().size(), 1u);
  QVERIFY(!hint->isVisible());
}

void TstFirstContact::BarsGrowWithTheDesktopFont_data() {
  QTest::addColumn<int>("points");
  QTest::newRow("9 pt") << 9;
  QTest::newRow("18 pt") << 18;
  QTest::newRow("24 pt") << 24;
}

void TstFirstContact::BarsGrowWithTheDesktopFont() {
  QFETCH(int, points);
  const QFont desktop = QApplication::font();
  TSite site;
  site.Set("", MenuLine('1', {"Docs", "/docs"}) + ".\r\n");
  auto window = OpenWindow(site);
  QVERIFY(window);
  QStatusBar& status = window->Status();
  auto& toolbar = *window->findChild<TToolbar*>("plToolbar");
  QCOMPARE(status.height(), 18);
  QCOMPARE(toolbar.height(), 40);

  // As a desktop's font setting reaches a running program.
  QFont large = desktop;
  large.setPointSize(points);
  QApplication::setFont(large);
  QTest::qWait(50);
  const int text = QFontMetrics(large).height();
  // The message is drawn in the status bar's contents; all of the line's height fits.
  QVERIFY2(status.contentsRect().height() >= text,
           qPrintable(QString("%1 px for a %2 px line").arg(status.height()).arg(text)));
  QCOMPARE(status.height(), std::max(18, text + 4));
  QVERIFY(toolbar.height() >= 40);
  QVERIFY(window->Address().height() >= window->Address().fontMetrics().height());
  // The page keeps its rows of 24 pixels: its font is its own.
  QCOMPARE(window->View().font().pixelSize(), 16);

  QApplication::setFont(desktop);
  QTest::qWait(50);
  QCOMPARE(status.height(), std::max(18, QFontMetrics(desktop).height() + 4));
}

QTEST_MAIN(TstFirstContact)
#include "tst_first_contact.moc"
