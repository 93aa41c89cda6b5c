// Times the error box for a menu row whose host is megabytes long, in the real window
// (offscreen) against a loopback site: from the press on the row until the box is on the
// screen, and until it has been closed again. For comparison, the same box given the whole
// message, as it was before the message was cut for showing. Prints one line per figure.
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <string>

#include "model/elements.h"
#include "tests/ui/ui_harness.h"
#include "ui/content_view.h"

using namespace tolvane::model;

namespace {

constexpr int kRounds = 5;

void TimeRowClick(int megabytes) {
  TSite site;
  const std::string host(static_cast<size_t>(megabytes) << 20, 'a');
  site.Set("", MenuLine('1', {"Far away", "/", host, "70"}) + ".\r\n");
  TDialogCloser dialogs;
  auto window = OpenWindow(site);
  if (!window) return;
  double shown = 0, closed = 0;
  for (int round = 0; round < kRounds; ++round) {
    const size_t before = dialogs.Seen.size();
    QElapsedTimer timer;
    double seenAt = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (seenAt < 0 && dialogs.Seen.size() > before) seenAt = timer.nsecsElapsed() / 1e6;
    });
    watch.start(1);
    timer.start();
    QTest::mouseClick(&window->View(), Qt::LeftButton, {}, QPoint(80, RowHeight / 2));
    closed += timer.nsecsElapsed() / 1e6;
    shown += seenAt;
  }
  std::printf("row with a host of %d MB: box shown %.1f ms, click done %.1f ms (mean of %d)\n",
              megabytes, shown / kRounds, closed / kRounds, kRounds);
}

void TimeWholeMessageBox(int megabytes) {
  const QString message = "Failed to get data: Host name resolution for \"" +
                          QString(megabytes << 20, 'a') + "\" failed.";
  QElapsedTimer timer;
  timer.start();
  QMessageBox box(QMessageBox::Critical, "Failed to get data", message, QMessageBox::Ok);
  box.show();
  if (!QTest::qWaitForWindowExposed(&box)) return;
  const double shown = timer.nsecsElapsed() / 1e6;
  box.close();
  QApplication::processEvents();
  std::printf("whole message of %d MB in a box: shown %.1f ms, closed %.1f ms\n", megabytes, shown,
              timer.nsecsElapsed() / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  for (int megabytes : {1, 3}) TimeRowClick(megabytes);
  TimeWholeMessageBox(1);
  return 0;
}
