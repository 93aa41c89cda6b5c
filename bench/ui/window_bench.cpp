// Times the real window (offscreen) against a loopback Gopher site that runs in a child process,
// so that the memory figures are the browser's alone. Prints one line per figure.
//
//   start-up             construction of the window to its first painted menu
//   click N lines        a press on a menu row to the painted page of an N-line menu
//   paint ...            one repaint of the view
//   VmHWM                the process's peak resident memory after the 1,000,000-line page
//   lateness             the worst delay of a 10 ms timer on the window's thread during a load
//   peak                 the peak resident memory while one page loads (VmHWM reset before it)
//   last byte            the site's last byte sent to the page painted, per load; and from the
//                        browser's last read (the answer's end) to the page painted
//   gap                  the longest wait of a 5 ms ping posted to the window's thread from
//                        another thread during a load: the window seen from outside
//   Esc                  an Esc pressed at 20 moments spread over a load to the request ended
//                        with the page on show intact; the worst of them
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/loopback_listener.h"
#include "bench/ui/ping_gap.h"
#include "bench/ui/timer_lateness.h"
#include "tests/ui/ui_harness.h"
#include "ui/content_view.h"
#include "ui/row_scroll_bar.h"

using namespace tolvane::model;

namespace {

std::string BigMenu(int lines) {
  static const char types[] = {'0', '1', 'i', '0', '9', '1', '0', 'I'};
  std::string menu;
  menu.reserve(static_cast<size_t>(lines) * 60);
  for (int i = 0; i < lines; ++i) {
    const std::string n = std::to_string(i);
    menu += MenuLine(types[i % 8], {"Item number " + n + " of the big menu", "/items/" + n + ".txt",
                                    "gopher.example.org", "70"});
  }
  return menu + ".\r\n";
}

std::string WideRowPage() {
  std::string menu = MenuLine('i', {std::string(10 * 1024 * 1024, 'W')});
  for (int i = 0; i < 20; ++i) menu += MenuLine('1', {"Row " + std::to_string(i), "/x"});
  return menu + ".\r\n";
}

const std::vector<std::pair<std::string, std::string>> kLinks = {
    {"/big100k", "100,000-line menu"},     {"/big1m", "1,000,000-line menu"},
    {"/wide", "a row of 10 MB"},           {"/ten", "ten rows"},
    {"/empty5m", "5,000,000 empty lines"}, {"/lf20m", "20 MB of LF bytes"},
    {"/line1m", "a single line of 1 MB"},  {"/refused", "a page refused as too large"},
};
constexpr int kEmptyRow = 4;
constexpr int kLfRow = 5;
constexpr int kLineRow = 6;
constexpr int kRefusedRow = 7;
// The budget that refuses the page of /refused (30,000,001 rows) but takes every other.
constexpr uint64_t kBenchBudget = 300'000'000;

std::string HomeMenu() {
  std::string menu;
  for (const auto& [selector, title] : kLinks) menu += MenuLine('1', {title, selector});
  return menu + ".\r\n";
}

int64_t MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The child: a plain one-connection-at-a-time Gopher server on 127.0.0.1 that sends each page
// straight from memory, so that the request figures are mostly the browser's own. After each
// answer it tells the parent when its last byte went out (the monotonic clock, shared by both
// processes). Serves until the parent closes its end of the pipe.
[[noreturn]] void RunSite(int toParent, int fromParent) {
  const std::map<std::string, std::string> pages = {
      {"", HomeMenu()},
      {"/big100k", BigMenu(100000)},
      {"/big1m", BigMenu(1000000)},
      {"/wide", WideRowPage()},
      {"/ten", NumberedMenu(10)},
      {"/empty5m", std::string(5000000, '\n')},
      {"/lf20m", std::string(20000000, '\n')},
      {"/line1m", MenuLine('i', {std::string(1 << 20, 'L')}) + ".\r\n"},
      {"/refused", std::string(30000000, '\n')},
  };
  const TLoopbackListener site = ListenOnLoopback(8);
  if (site.Fd < 0) _exit(1);
  const int listener = site.Fd;
  const uint16_t port = site.Port;
  if (write(toParent, &port, sizeof port) != sizeof port) _exit(1);
  for (;;) {
    pollfd waits[2] = {{listener, POLLIN, 0}, {fromParent, POLLIN, 0}};
    poll(waits, 2, -1);
    if (waits[1].revents) _exit(0);
    const int connection = accept(listener, nullptr, nullptr);
    if (connection < 0) continue;
    std::string request;
    char byte;
    while (read(connection, &byte, 1) == 1 && byte != '\n') request += byte;
    if (!request.empty() && request.back() == '\r') request.pop_back();
    auto page = pages.find(request);
    if (page != pages.end()) {
      const std::string& bytes = page->second;
      for (size_t sent = 0; sent < bytes.size();) {
        const ssize_t count =
            send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0) break;
        sent += static_cast<size_t>(count);
      }
    }
    const int64_t lastByte = MonotonicNs();
    close(connection);
    if (write(toParent, &lastByte, sizeof lastByte) != sizeof lastByte) _exit(1);
  }
}

double Ms(qint64 nanoseconds) {
  return nanoseconds / 1e6;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string ProcStatus(const char* key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return line.substr(line.find_first_not_of(" \t", strlen(key)));
  return "?";
}

// Stamps the first paint of the view that shows rows.
class TFirstPaint : public QObject {
 public:
  TFirstPaint(TTestMain& window, QElapsedTimer& clock) : window_(window), clock_(clock) {}
  qint64 At = -1;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (At < 0 && event->type() == QEvent::Paint && !window_.Browser().Elements().empty())
      At = clock_.nsecsElapsed();
    return false;
  }

 private:
  TTestMain& window_;
  QElapsedTimer& clock_;
};

// Resets VmHWM to the present resident size, so that the next reading is one load's peak.
void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// When the site sent the last byte of its latest answer; answers before it are skipped.
int g_fromSite = -1;
int64_t LatestLastByte() {
  int64_t stamp = -1;
  pollfd wait{g_fromSite, POLLIN, 0};
  while (poll(&wait, 1, stamp < 0 ? 5000 : 0) == 1) {
    if (read(g_fromSite, &stamp, sizeof stamp) != sizeof stamp) break;
  }
  return stamp;
}

void ClickRow(TTestMain& window, int row) {
  QTest::mouseClick(&window.View(), Qt::LeftButton, {}, QPoint(100, row * RowHeight + 12));
}

void GoHome(TTestMain& window) {
  window.Browser().GotoGopherURL(etMenu, TSite::Host(), 70, "", false);
}

struct TClickTimes {
  std::vector<double> Total;
  std::vector<double> Lateness;
  // The part spent in the request: the transport and the site's own serving.
  std::vector<double> Request;
  // The part spent building the page on the worker.
  std::vector<double> Build;
};

// Times `runs` clicks on home row `row`, each from the home page.
TClickTimes TimeClicks(TTestMain& window, int row, int runs, size_t wantRows) {
  TClickTimes times;
  TTimerLateness probe(10);
  for (int i = 0; i < runs; ++i) {
    GoHome(window);
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    probe.Start();
    // The press navigates and the page refresh repaints before the click returns.
    ClickRow(window, row);
    times.Total.push_back(Ms(clock.nsecsElapsed()));
    times.Lateness.push_back(probe.Stop());
    const TRequestRecord& request = window.Requests.back();
    times.Request.push_back(Ms(request.Nanoseconds - request.BuildNanoseconds));
    times.Build.push_back(Ms(request.BuildNanoseconds));
    if (window.Browser().Elements().size() != wantRows) {
      std::fprintf(stderr, "row %d gave %zu rows\n", row, window.Browser().Elements().size());
      std::exit(1);
    }
  }
  return times;
}

struct TLoadTimes {
  std::vector<double> LastByteToPainted;
  // From the end of the answer on the browser's side: the worker's last read.
  std::vector<double> ReceivedToPainted;
  std::vector<double> Gap;
};

// Loads home row `row` `runs` times: the last byte to the page painted, and the window's longest
// gap seen by pings.
TLoadTimes TimeLoads(TTestMain& window, int row, int runs) {
  TLoadTimes times;
  TPinger pinger;
  for (int i = 0; i < runs; ++i) {
    GoHome(window);
    QCoreApplication::processEvents();
    LatestLastByte();
    std::atomic<int64_t> received{-1};
    window.BeforeBuild = [&] { received = MonotonicNs(); };
    pinger.Start();
    // The refresh repaints before the click returns.
    ClickRow(window, row);
    const int64_t painted = MonotonicNs();
    window.BeforeBuild = nullptr;
    times.Gap.push_back(pinger.Stop());
    times.LastByteToPainted.push_back(Ms(painted - LatestLastByte()));
    times.ReceivedToPainted.push_back(Ms(painted - received));
  }
  return times;
}

// Presses Esc at `tries` moments spread over a load of home row `row` (which takes about
// `loadMs`) and keeps how long each took to end the request; a press after the load ended counts
// not. Exits when a stopped load changed the page on show.
std::vector<double> TimeStops(TTestMain& window, int row, double loadMs, int tries) {
  std::vector<double> times;
  for (int i = 0; i < tries; ++i) {
    GoHome(window);
    QCoreApplication::processEvents();
    const size_t homeRows = window.Browser().Elements().size();
    int64_t pressed = -1;
    QTimer press;
    press.setSingleShot(true);
    press.setTimerType(Qt::PreciseTimer);
    QObject::connect(&press, &QTimer::timeout, [&] {
      pressed = MonotonicNs();
      QTest::keyClick(&window.Address(), Qt::Key_Escape);
    });
    press.start(static_cast<int>(loadMs * (i + 0.5) / tries));
    ClickRow(window, row);
    const int64_t ended = MonotonicNs();
    press.stop();
    LatestLastByte();
    if (pressed < 0 || window.StatusText() != "Request stopped.") continue;
    if (window.Browser().Elements().size() != homeRows) {
      std::fprintf(stderr, "a stopped load changed the page on show\n");
      std::exit(1);
    }
    times.push_back(Ms(ended - pressed));
  }
  return times;
}

void ReportLoads(const char* what, const TLoadTimes& times) {
  std::printf("%-34s median %9.2f ms   worst %9.2f ms\n", what, Median(times.LastByteToPainted),
              *std::max_element(times.LastByteToPainted.begin(), times.LastByteToPainted.end()));
  std::printf("%-34s median %9.2f ms   worst %9.2f ms\n", "  from the last byte received",
              Median(times.ReceivedToPainted),
              *std::max_element(times.ReceivedToPainted.begin(), times.ReceivedToPainted.end()));
  std::printf("%-34s worst %9.2f ms\n", "  window gap (5 ms pings)",
              *std::max_element(times.Gap.begin(), times.Gap.end()));
}

void ReportStops(const char* what, const std::vector<double>& times) {
  if (times.empty()) {
    std::printf("%-34s no press came before the load ended\n", what);
    return;
  }
  std::printf("%-34s worst %9.2f ms   median %9.2f ms   (%zu of the presses in time)\n", what,
              *std::max_element(times.begin(), times.end()), Median(times), times.size());
}

double TimePaints(TTestMain& window, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer clock;
    clock.start();
    window.View().repaint();
    times.push_back(Ms(clock.nsecsElapsed()));
  }
  return Median(times);
}

void Report(const char* what, const std::vector<double>& times) {
  std::printf("%-34s median %9.2f ms   min %9.2f ms   (%zu runs)\n", what, Median(times),
              *std::min_element(times.begin(), times.end()), times.size());
}

void Report(const char* what, const TClickTimes& times) {
  Report(what, times.Total);
  std::printf("%-34s worst %9.2f ms\n", "  timer lateness (10 ms timer)",
              *std::max_element(times.Lateness.begin(), times.Lateness.end()));
  Report("  of which the request", times.Request);
  Report("  of which building (worker)", times.Build);
  std::vector<double> rest;
  for (size_t i = 0; i < times.Total.size(); ++i)
    rest.push_back(times.Total[i] - times.Request[i] - times.Build[i]);
  Report("  of which swap, refresh, paint", rest);
}

}  // namespace

int main(int argc, char** argv) {
  int up[2], down[2];
  if (pipe(up) != 0 || pipe(down) != 0) return 1;
  if (fork() == 0) {
    close(up[0]);
    close(down[1]);
    RunSite(up[1], down[0]);
  }
  close(up[1]);
  close(down[0]);
  uint16_t port = 0;
  if (read(up[0], &port, sizeof port) != sizeof port) return 1;
  g_fromSite = up[0];

  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Answers the refused page's message box.
  TDialogCloser dialogs;

  QElapsedTimer clock;
  clock.start();
  auto window = std::make_unique<TTestMain>(
      tolvane::nav::TBrowserSettings{TSite::Host(), TSite::Host(), kBenchBudget});
  window->PortMap[70] = port;
  TFirstPaint firstPaint(*window, clock);
  window->View().installEventFilter(&firstPaint);
  window->show();
  while (firstPaint.At < 0 && clock.elapsed() < 20000) QCoreApplication::processEvents();
  std::printf("%-34s %9.2f ms\n", "start-up to the first painted menu", Ms(firstPaint.At));
  std::printf("%-34s %s\n", "VmHWM after start-up", ProcStatus("VmHWM:").c_str());
  if (argc > 1 && std::string(argv[1]) == "memory") {
    // Only the first load of the 1,000,000-line menu after start-up, with nothing freed before.
    const double size = static_cast<double>(BigMenu(1000000).size());
    QCoreApplication::processEvents();
    const double rss = std::atof(ProcStatus("VmRSS:").c_str());
    ResetPeak();
    ClickRow(*window, 1);
    const double hwm = std::atof(ProcStatus("VmHWM:").c_str());
    std::printf("%-34s %9.3f   (%.0f kB over %.0f kB)\n", "peak per answer byte, first load",
                (hwm - rss) * 1024 / size, hwm - rss, rss);
    window.reset();
    close(down[1]);
    return 0;
  }

  Report("click to painted 100,000 lines", TimeClicks(*window, 0, 7, 100000));
  Report("click to painted 1,000,000 lines", TimeClicks(*window, 1, 5, 1000000));
  std::printf("%-34s %s\n", "VmHWM after 1,000,000 lines", ProcStatus("VmHWM:").c_str());
  std::printf("%-34s %s\n", "VmRSS showing 1,000,000 lines", ProcStatus("VmRSS:").c_str());

  GoHome(*window);
  QCoreApplication::processEvents();
  ResetPeak();
  Report("click to painted 5,000,000 empty", TimeClicks(*window, kEmptyRow, 1, 5000001));
  std::printf("%-34s %s\n", "  peak (VmHWM) of that load", ProcStatus("VmHWM:").c_str());
  GoHome(*window);
  QCoreApplication::processEvents();
  ResetPeak();
  Report("click to painted 20 MB of LF", TimeClicks(*window, kLfRow, 1, 20000001));
  std::printf("%-34s %s\n", "  peak (VmHWM) of that load", ProcStatus("VmHWM:").c_str());

  // The figures of building while receiving: last byte to painted, the window's gaps, Esc.
  GoHome(*window);
  // The pages before are freed, also where that is left to a thread of its own.
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  const std::string status = ProcStatus("VmRSS:");
  const double before = std::atof(status.c_str());
  ResetPeak();
  ClickRow(*window, 1);
  const double peak = std::atof(ProcStatus("VmHWM:").c_str());
  std::printf("%-34s %9.3f\n", "peak per answer byte, 1,000,000",
              (peak - before) * 1024 / static_cast<double>(BigMenu(1000000).size()));
  ReportLoads("last byte to painted 1,000,000", TimeLoads(*window, 1, 5));
  ReportLoads("last byte to painted 5,000,000 empty", TimeLoads(*window, kEmptyRow, 3));
  ReportLoads("last byte to painted 20 MB of LF", TimeLoads(*window, kLfRow, 3));
  ReportLoads("last byte to painted a 1 MB line", TimeLoads(*window, kLineRow, 5));
  ReportLoads("last byte to refused page", TimeLoads(*window, kRefusedRow, 3));
  const TClickTimes menuLoad = TimeClicks(*window, 1, 1, 1000000);
  ReportStops("Esc to ended, 1,000,000 lines", TimeStops(*window, 1, menuLoad.Total[0], 20));
  const TClickTimes lfLoad = TimeClicks(*window, kLfRow, 1, 20000001);
  ReportStops("Esc to ended, 20 MB of LF", TimeStops(*window, kLfRow, lfLoad.Total[0], 20));

  GoHome(*window);
  ClickRow(*window, 1);
  window->Bar().SetPosition(500000);
  std::printf("%-34s %9.3f ms\n", "paint, 1,000,000 lines (middle)", TimePaints(*window, 200));

  GoHome(*window);
  ClickRow(*window, 2);
  std::printf("%-34s %9.3f ms\n", "paint, a row of 10 MB", TimePaints(*window, 100));
  GoHome(*window);
  ClickRow(*window, 3);
  std::printf("%-34s %9.3f ms\n", "paint, ten rows", TimePaints(*window, 200));

  window.reset();
  close(down[1]);
  return 0;
}
