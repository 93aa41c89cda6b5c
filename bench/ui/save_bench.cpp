// How long the window stops answering while it saves: the real window (offscreen) against a
// loopback Gopher site in a child process, the save dialog answered at once. Prints, for each
// save, the longest gap between ticks of a 5 ms timer on the window's thread (less the 5 ms),
// and the whole time the command took.
//
//   save page 100 MiB          Save page of a 100 MiB menu, over an existing file
//   download 500 MiB           a 500 MiB download (fetch and save) over an existing file
//   ... dialog cancelled       the same with the save dialog cancelled: what the dialog and the
//                              fetch cost the window without any writing
//
//   bench_ui_save [FOLDER]     the files are written in FOLDER (default: the temporary folder)
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/loopback_listener.h"
#include "bench/ui/timer_lateness.h"
#include "tests/ui/ui_harness.h"

namespace {

constexpr int64_t kPageBytes = int64_t{100} << 20;
constexpr int64_t kDownloadBytes = int64_t{500} << 20;

// `total` bytes of `pattern` over and over, then `tail`.
void SendRepeated(int connection, const std::string& pattern, int64_t total,
                  const std::string& tail) {
  std::string block;
  while (block.size() < (1 << 16)) block += pattern;
  for (int64_t sent = 0; sent < total;) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(total - sent, block.size()));
    const ssize_t count = send(connection, block.data(), want, MSG_NOSIGNAL);
    if (count <= 0) return;
    sent += count;
  }
  send(connection, tail.data(), tail.size(), MSG_NOSIGNAL);
}

// The child: one connection at a time, each answer made as it is sent.
[[noreturn]] void RunSite(int toParent, int fromParent) {
  const TLoopbackListener site = ListenOnLoopback(8);
  if (site.Fd < 0) _exit(1);
  const int listener = site.Fd;
  const uint16_t port = site.Port;
  if (write(toParent, &port, sizeof port) != sizeof port) _exit(1);
  const std::string home =
      MenuLine('1', {"Big page", "/page"}) + MenuLine('9', {"Big file", "/file.bin"}) + ".\r\n";
  // 64 bytes a line, so that the page is exactly its size before the closing line.
  const std::string line = "i" + std::string(58, 'p') + "\t\t\t\r\n";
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
    if (request.empty())
      SendRepeated(connection, home, 0, home);
    else if (request == "/page")
      SendRepeated(connection, line, kPageBytes, ".\r\n");
    else if (request == "/file.bin")
      SendRepeated(connection, "0123456789abcdef", kDownloadBytes, "");
    close(connection);
  }
}

void MakeOld(const QString& path) {
  if (path.isEmpty()) return;
  QFile old(path);
  if (!old.open(QIODevice::WriteOnly)) return;
  old.write(QByteArray(1 << 20, 'o'));
}

// Runs `command` from the event loop and reports the window's longest gap while it ran.
void Measure(const char* name, const std::function<void()>& command, const QString& path,
             int64_t expected) {
  MakeOld(path);
  TTimerLateness probe(5);
  bool done = false;
  double total = 0;
  probe.Start();
  QTimer::singleShot(0, [&] {
    command();
    total = probe.Elapsed();
    done = true;
  });
  if (!QTest::qWaitFor([&] { return done; }, 600000)) std::fprintf(stderr, "%s timed out\n", name);
  const double gap = probe.Stop();
  const qint64 size = path.isEmpty() ? 0 : QFileInfo(path).size();
  std::printf("%-36s longest gap %8.1f ms   command %8.1f ms   file %s\n", name, gap, total,
              path.isEmpty()     ? "none"
              : size == expected ? "complete"
                                 : "WRONG SIZE");
  std::fflush(stdout);
  if (!path.isEmpty()) QFile::remove(path);
}

}  // namespace

int main(int argc, char** argv) {
  int up[2], down[2];
  if (pipe(up) != 0 || pipe(down) != 0) return 1;
  const pid_t site = fork();
  if (site == 0) {
    close(up[0]);
    close(down[1]);
    RunSite(up[1], down[0]);
  }
  close(up[1]);
  close(down[0]);
  uint16_t port = 0;
  if (read(up[0], &port, sizeof port) != sizeof port) return 1;

  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir temporary;
  const QString folder = argc > 1 ? QString(argv[1]) : temporary.path();
  const QString path = QDir(folder).filePath("bench-save.out");

  auto window = MakeWindow(port);
  if (!ShowAndStart(*window)) return 1;
  TDialogCloser dialogs;
  dialogs.SaveAs = path;
  window->Browser().GotoGopherURL(tolvane::model::etMenu, TSite::Host(), 70, "/page", true);
  if (window->Browser().PageSource().Text().size() != kPageBytes + 3) {
    std::fprintf(stderr, "the big page did not load\n");
    return 1;
  }
  auto save = [&] { window->findChild<QAction*>("miSave")->trigger(); };
  auto download = [&] { window->Browser().FollowRow(1); };
  dialogs.SaveAs.clear();
  Measure("save page, dialog cancelled", save, QString(), 0);
  dialogs.SaveAs = path;
  for (int round = 0; round < 3; ++round) {
    Measure("save page 100 MiB", save, path, kPageBytes / 64 * 63 + 2);
  }
  window->Browser().GoBack();
  dialogs.SaveAs.clear();
  Measure("download 500 MiB, dialog cancelled", download, QString(), 0);
  dialogs.SaveAs = path;
  for (int round = 0; round < 3; ++round) {
    Measure("download 500 MiB", download, path, kDownloadBytes);
  }
  if (!dialogs.Seen.empty())
    std::fprintf(stderr, "a message came up: %s\n", qPrintable(dialogs.Seen[0].Text));
  close(down[1]);
  return 0;
}
