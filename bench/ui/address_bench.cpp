// The address field holding addresses of megabytes, as a hostile selector puts there: the time to
// show one (set, caret to the end, painted), to take one keystroke and paint it, and, while the
// address sits on show with the caret blinking, the longest stall of the field's thread and the
// CPU share it uses. Run on a display (xvfb-run) or with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "ui/address_edit.h"

namespace {

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The best of five runs of `step`, wall and CPU milliseconds: the machine may be shared.
struct TTimes {
  double Wall = 1e300;
  double Cpu = 1e300;
};

template <typename Step>
TTimes Milliseconds(Step step) {
  TTimes best;
  for (int run = 0; run < 5; ++run) {
    QElapsedTimer clock;
    clock.start();
    const double cpu = ThreadCpuSeconds();
    step();
    best.Cpu = std::min(best.Cpu, (ThreadCpuSeconds() - cpu) * 1e3);
    best.Wall = std::min(best.Wall, static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  return best;
}

// Over `seconds` each of idle: the CPU share, then the longest gap between the ticks of a 5 ms
// timer (which costs some CPU of its own, hence measured apart).
void Wait(int seconds) {
  QEventLoop loop;
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
}

std::pair<double, double> Idle(int seconds) {
  QElapsedTimer clock;
  clock.start();
  const double cpu = CpuSeconds();
  Wait(seconds);
  const double share =
      100.0 * (CpuSeconds() - cpu) / (static_cast<double>(clock.nsecsElapsed()) / 1e9);
  qint64 last = clock.nsecsElapsed();
  double longest = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, static_cast<double>(now - last) / 1e6);
    last = now;
  });
  tick.start(5);
  Wait(seconds);
  return {longest, share};
}

// The addresses `show` puts on screen, as navigation would, for screenshots.
QString Sample(const QString& name) {
  const QString start = "gopher://127.0.0.1:7070/1/";
  if (name == "empty") return {};
  if (name == "short") return start + "menu";
  if (name == "long") return start + "phlog/2026/a-rather-long-selector-that-does-not-fit-in-view";
  if (name == "fake")
    return start + QString(3000, QChar('a')) + " gopher://trusted.example.org/1/account";
  // Right-to-left letters: the selector's words read as their scripts are read.
  if (name == "hebrew")
    return start + QString::fromUtf8(
                       "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d/"
                       "\xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d.txt");
  if (name == "arabic")
    return start + QString::fromUtf8(
                       "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 "
                       "\xd8\xb9\xd9\x84\xd9\x8a\xd9\x83\xd9\x85/2026");
  if (name == "rlo")
    return start + QString::fromUtf8(
                       "report\xe2\x80\xae"
                       "fdp.exe");
  return start + QString(3000000, QChar('x'));
}

// Shows `name`'s address as navigation does; "typed" and "selected" then act on it as a user.
// With `shot`, the whole screen is saved there after a while, as `import -window root` would.
template <typename Field>
int Show(Field& field, const QString& name, const QString& then, const QString& shot) {
  const QString address = Sample(name);
  if constexpr (requires { field.ShowAddress(address); }) {
    field.ShowAddress(address);
  } else {
    field.setText(address);
    field.setCursorPosition(static_cast<int>(field.text().size()));
  }
  if (then == "typed") QTest::keyClicks(&field, "abc");
  if (then == "selected") field.selectAll();
  if (!shot.isEmpty()) {
    QTimer::singleShot(1200, [&] {
      QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
      QApplication::quit();
    });
  }
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(950, 40);
  TAddressEdit field("gopher://127.0.0.1/", &window);
  field.setGeometry(124, 2, 782, 36);
  window.show();
  window.activateWindow();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  field.setFocus();
  QApplication::processEvents();
  // bench_ui_address show NAME [typed|selected|-] [SHOT.png]: the field on screen until closed.
  if (argc > 2 && QByteArray(argv[1]) == "show")
    return Show(field, argv[2], argc > 3 ? argv[3] : "", argc > 4 ? argv[4] : "");
  const int idleSeconds = argc > 1 ? std::max(1, atoi(argv[1])) : 6;

  std::printf(
      "wall / CPU milliseconds, best of five; idle: longest gap of a 5 ms timer, CPU share\n");
  std::printf("%-10s %13s %13s %13s %13s %10s %7s\n", "address", "set", "typed", "backspace",
              "left", "idle gap", "idle %");
  const QString start = "gopher://127.0.0.1:7070/1/";
  std::vector<std::pair<std::string, QString>> addresses = {
      {"short", start + "menu"},
      {"1 MB", start + QString(1000000 - start.size(), QChar('x'))},
      {"3 MB", start + QString(3000000 - start.size(), QChar('x'))}};
  // With "marks": 3 MB of one letter under stacked combining accents, which draw no width.
  if (argc > 2 && QByteArray(argv[2]) == "marks")
    addresses.push_back(
        {"3 MB marks", start + "a" + QString(3000000 - start.size(), QChar(0x301))});
  for (const auto& [label, address] : addresses) {
    const TTimes set = Milliseconds([&] {
      field.setText(address);
      field.setCursorPosition(static_cast<int>(field.text().size()));
      field.repaint();
    });
    // Typing past the limit is refused; the text is put back by then.
    const TTimes typed = Milliseconds([&] {
      QTest::keyClick(&field, Qt::Key_A);
      field.repaint();
      QApplication::processEvents();
    });
    const TTimes backspace = Milliseconds([&] {
      QTest::keyClick(&field, Qt::Key_Backspace);
      field.repaint();
    });
    const TTimes left = Milliseconds([&] {
      QTest::keyClick(&field, Qt::Key_Left);
      field.repaint();
    });
    field.setCursorPosition(static_cast<int>(field.text().size()));
    const auto [gap, cpu] = Idle(idleSeconds);
    auto both = [](const TTimes& times) {
      return QString::asprintf("%.1f/%.1f", times.Wall, times.Cpu).toStdString();
    };
    std::printf("%-10s %13s %13s %13s %13s %10.1f %7.1f\n", label.c_str(), both(set).c_str(),
                both(typed).c_str(), both(backspace).c_str(), both(left).c_str(), gap, cpu);
    std::fflush(stdout);
  }
  return 0;
}
