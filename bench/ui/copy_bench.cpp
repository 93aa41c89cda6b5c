// Copies a whole text document of 1,000,000 lines (about 70 MB) from the real window (offscreen)
// with Ctrl+A and Ctrl+C, and prints, per run and as medians:
//
//   time      Ctrl+C to the text on the clipboard
//   peak      the process's peak resident memory during the copy over what it held before
//             (VmHWM reset before it), against the size of the copied text
//   gap       the longest wait of a 5 ms ping posted to the window's thread from another thread
//   lateness  the worst delay of a 10 ms timer on the window's thread
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ui/ping_gap.h"
#include "bench/ui/timer_lateness.h"
#include "tests/ui/ui_harness.h"
#include "ui/content_view.h"
#include "ui/page_copy.h"

namespace {

constexpr int kLines = 1'000'000;
constexpr int kRuns = 5;

// Lines of 68 bytes and CR LF; every 16th has a TAB, as indented text does.
std::string Document() {
  std::string text;
  text.reserve(static_cast<size_t>(kLines) * 70);
  for (int i = 0; i < kLines; ++i) {
    std::string line = (i % 16 == 0 ? "\tline " : "Line ") + std::to_string(i) + " ";
    line.resize(68, static_cast<char>('a' + i % 26));
    text += line + "\r\n";
  }
  return text;
}

double KiloBytes(const char* key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + std::strlen(key));
  return 0;
}

void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TDialogCloser dialogs;
  TSite site;
  site.Set("", MenuLine('0', {"Document", "/doc"}) + ".\r\n");
  const std::string document = Document();
  site.Set("/doc", document);
  auto window = OpenWindow(site);
  if (!window) return 1;
  QTest::mouseClick(&window->View(), Qt::LeftButton, {}, QPoint(60, 5));
  TContentView& view = window->View();
  std::printf("%-12s %zu rows, %zu bytes of answer\n", "page", view.Rows().size(), document.size());
  if (view.Rows().size() != static_cast<size_t>(kLines) + 1) return 1;

  // The text alone, in one step off the event loop: what the slices share out.
  {
    QElapsedTimer clock;
    clock.start();
    const std::string text = tolvane::model::PageText(
        view.Rows(), {0, 0}, {static_cast<int64_t>(view.Rows().size()), 0});
    std::printf("%-12s %8.1f ms for %.1f MB in one step\n", "text alone",
                clock.nsecsElapsed() / 1e6, text.size() / 1048576.0);
  }

  std::vector<double> times, peaks, gaps, latenesses;
  for (int run = 0; run < kRuns; ++run) {
    QGuiApplication::clipboard()->clear();
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    const double before = KiloBytes("VmRSS:");
    ResetPeak();
    TPinger pinger;
    TTimerLateness lateness(10);
    pinger.Start();
    lateness.Start();
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    while (window->PageCopy().Busy())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double elapsed = lateness.Elapsed();
    latenesses.push_back(lateness.Stop());
    gaps.push_back(pinger.Stop());
    const double peak = KiloBytes("VmHWM:") - before;
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    const qsizetype size = copied ? copied->data("text/plain").size() : 0;
    times.push_back(elapsed);
    peaks.push_back(peak);
    std::printf(
        "run %d       %8.1f ms   peak +%7.1f MB for %7.1f MB of text   gap %6.2f ms   "
        "lateness %6.2f ms\n",
        run, elapsed, peak / 1024, size / 1048576.0, gaps.back(), latenesses.back());
  }
  std::printf(
      "median      %8.1f ms   peak +%7.1f MB   gap %6.2f ms (worst %6.2f)   lateness "
      "%6.2f ms (worst %6.2f)\n",
      Median(times), Median(peaks) / 1024, Median(gaps),
      *std::max_element(gaps.begin(), gaps.end()), Median(latenesses),
      *std::max_element(latenesses.begin(), latenesses.end()));
  window.reset();
  return 0;
}
