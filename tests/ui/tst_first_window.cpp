// The first window keeps its design size where the screen has room for it; on a smaller screen
// it fills the screen's available area, wholly on the screen. ctest runs this on a desktop-sized
// screen and on a 1280 x 900 screen at scale factor 2 (TOLVANE_TEST_SCREEN names which).
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include "tests/ui/ui_harness.h"

class TstFirstWindow : public QObject {
  Q_OBJECT

 private slots:
  void FirstWindowFitsTheScreen();
};

void TstFirstWindow::FirstWindowFitsTheScreen() {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  TSite site;
  site.Set("", "iWelcome\t\t\t\r\n.\r\n");
  auto window = MakeWindow(site.Port());
  const QSize design(TMain::kClientWidth,
                     window->menuBar()->sizeHint().height() + TMain::kClientHeight);
  QVERIFY(ShowAndStart(*window));
  const QRect frame = window->frameGeometry();
  const QSize margins = frame.size() - window->size();
  const bool roomy = available.width() >= design.width() + margins.width() &&
                     available.height() >= design.height() + margins.height();
  // The screen is the one this run was meant for.
  QCOMPARE(roomy, qgetenv("TOLVANE_TEST_SCREEN") == "desktop");
  QVERIFY2(available.contains(frame), qPrintable(QString("%1,%2 %3x%4 on %5x%6")
                                                     .arg(frame.x())
                                                     .arg(frame.y())
                                                     .arg(frame.width())
                                                     .arg(frame.height())
                                                     .arg(available.width())
                                                     .arg(available.height())));
  if (roomy) {
    // As before: the design size, centred by its client area.
    QCOMPARE(window->size(), design);
    QCOMPARE(window->pos(), available.center() - window->rect().center());
  } else {
    // As large as the room allows in each direction that lacks it.
    QCOMPARE(window->size(), design.boundedTo(available.size() - margins));
    QCOMPARE(frame.center().x() - available.center().x(), 0);
  }
}

QTEST_MAIN(TstFirstWindow)
#include "tst_first_window.moc"
