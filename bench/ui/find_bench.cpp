// Finding in a page of a million menu rows: a word only the last row holds (the whole page is
// looked through before the one match is known), a word nearly every row holds, a word with a
// letter beyond ASCII, which every row is converted for, and next from the only match once the
// count is done (around the page, over blocks of rows known to hold none).
//
// Then the find bar in a window (offscreen) on a text page made only of "a": typing "a" there
// matches every byte; and typing "ä" on a menu whose rows are each 2048 "ä", the longest rows
// that are searched whole, each converted and searched beyond ASCII. For each page it prints the
// peak resident memory added by the search, the longest gap between two ticks of a 5 ms timer on
// the window's thread (how long the window could not paint), and the time until the count was
// complete; the same for Return and Shift+Return afterwards. `bench_ui_find --typing MB` (or
// `--typing-wide MB`) runs only that, on a page of MB megabytes (the default run takes 20 for
// both); run it under `prlimit --as=...` to see how the search ends under a memory limit.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBoxLayout>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "model/gopher_menu.h"
#include "model/text_page.h"
#include "ui/content_view.h"
#include "ui/find_bar.h"
#include "ui/main_panel.h"
#include "ui/page_search.h"

using namespace tolvane::model;

namespace {

// The rows look like those of the parsing benchmark; the last one holds "Zanzibar".
const TElementList& Rows() {
  static const TElementList rows = [] {
    std::mt19937 random(7);
    const char kinds[] = "iiii11110079Ih3";
    std::string menu;
    menu.reserve(size_t{1000000} * 72);
    for (int i = 0; i < 999999; ++i) {
      const char kind = kinds[random() % (sizeof kinds - 1)];
      menu += kind;
      if (kind == 'i')
        menu += "Welcome to the archive of line " + std::to_string(i) +
                " of the gopher hole\tfake\t(NULL)\t0";
      else
        menu += "Item number " + std::to_string(i) + " in the collection\t/items/" +
                std::to_string(i) + "\tgopher.example.org\t70";
      menu += "\r\n";
    }
    menu += "0The road to Zanzibar\t/last\tgopher.example.org\t70\r\n.\r\n";
    static std::string keep = std::move(menu);
    return ParseGopherCode(keep);
  }();
  return rows;
}

// Steps as the find bar takes them, until every row has been looked at.
void Find(benchmark::State& state, const QString& needle, int64_t wantMatches) {
  const TElementList& rows = Rows();
  size_t matches = 0;
  for (auto _ : state) {
    TPageSearch search(rows, needle, 0);
    while (!search.Step(8192)) {
    }
    matches = search.Count();
    benchmark::DoNotOptimize(matches);
  }
  if (wantMatches >= 0 && matches != static_cast<size_t>(wantMatches))
    state.SkipWithError("unexpected number of matches");
  state.counters["rows"] = static_cast<double>(rows.size());
  state.counters["matches"] = static_cast<double>(matches);
}

void BM_FindWordInLastRowOnly(benchmark::State& state) {
  Find(state, "zanzibar", 1);
}
BENCHMARK(BM_FindWordInLastRowOnly)->Unit(benchmark::kMillisecond);

void BM_FindWordInNearlyEveryRow(benchmark::State& state) {
  // "the" is in every row, twice in the information rows.
  Find(state, "the", -1);
}
BENCHMARK(BM_FindWordInNearlyEveryRow)->Unit(benchmark::kMillisecond);

void BM_FindWordBeyondAscii(benchmark::State& state) {
  Find(state, QString::fromUtf8("zänzibar"), 0);
}
BENCHMARK(BM_FindWordBeyondAscii)->Unit(benchmark::kMillisecond);

// Next from the only match, once the count is done: around the whole page back to it.
void BM_NextAroundThePage(benchmark::State& state) {
  const TElementList& rows = Rows();
  TPageSearch search(rows, "zanzibar", 0);
  while (!search.Step(8192)) {
  }
  const TFindMatch only = *search.First();
  for (auto _ : state) {
    TPageSearch::TSeek seek = search.StartSeek(only, +1);
    while (!search.SeekStep(seek, 32)) {
    }
    if (seek.Found != only) state.SkipWithError("the only match is not its own next");
  }
}
BENCHMARK(BM_NextAroundThePage)->Unit(benchmark::kMillisecond);

long StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  return -1;
}

// Resets VmHWM to the present resident size, so that the next reading is one action's peak.
void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// The count once the search has looked at every row.
bool CountDone(const QString& text) {
  return text == "No matches" || text.contains(" of ");
}

struct TFigures {
  double PeakMb = 0;
  double GapMs = 0;
  double TotalMs = 0;
  QString Count;
};

// Sends `key` to the field from the event loop, then runs the loop until `done` holds, ticking a
// 5 ms timer all along.
TFigures Measure(QLineEdit& field, QKeyEvent key, const std::function<bool()>& done) {
  QTimer ticks;
  ticks.setInterval(5);
  ticks.setTimerType(Qt::PreciseTimer);
  QElapsedTimer clock;
  qint64 last = 0;
  qint64 worst = 0;
  qint64 sent = -1;
  qint64 finished = -1;
  QEventLoop loop;
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    worst = std::max(worst, now - last);
    last = now;
    if (sent >= 0 && finished < 0 && done()) {
      finished = now;
      loop.quit();
    }
  });
  // A little idle ticking before the key, so that the gap around it is one tick's.
  QTimer::singleShot(50, [&] {
    sent = clock.nsecsElapsed();
    QApplication::sendEvent(&field, &key);
  });
  const long before = StatusKb("VmRSS:");
  ResetPeak();
  clock.start();
  ticks.start();
  loop.exec();
  TFigures figures;
  figures.PeakMb = static_cast<double>(StatusKb("VmHWM:") - before) / 1024.0;
  figures.GapMs = static_cast<double>(worst) / 1e6;
  figures.TotalMs = static_cast<double>(finished - sent) / 1e6;
  return figures;
}

void Report(const char* what, const TFigures& figures, const QString& count) {
  std::printf("  %-34s peak +%8.1f MB   longest gap %8.1f ms   done after %8.1f ms   %s\n", what,
              figures.PeakMb, figures.GapMs, figures.TotalMs, qPrintable(count));
  std::fflush(stdout);
}

// Types "a" on a text page of `megabytes` million "a" bytes (or "ä" on a menu of rows of 2048
// "ä", when `wide`), then presses Return and Shift+Return.
void Typing(int megabytes, bool wide) {
  const size_t bytes = static_cast<size_t>(megabytes) * 1000000;
  TElementList rows;
  if (wide) {
    std::string row = "i";
    for (int i = 0; i < 2048; ++i) row += "\xc3\xa4";
    row += "\tfake\t(NULL)\t0\r\n";
    auto menu = std::make_shared<std::string>();
    menu->reserve(bytes + row.size());
    while (menu->size() < bytes) *menu += row;
    rows = ParseGopherCode(menu);
  } else {
    rows = GopherTextRows(std::make_shared<std::string>(bytes, 'a'));
  }
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* panel = new TMainPanel(rows);
  auto* bar = new TFindBar(panel->Contents());
  column->addWidget(panel);
  column->addWidget(bar);
  window.resize(929, 600);
  window.show();
  panel->plMainResize();
  bar->Open();
  QApplication::processEvents();
  if (wide)
    std::printf(
        "find bar, typing \"\xc3\xa4\" on a menu of %d MB of rows of 2048 \"\xc3\xa4\" (%zu "
        "rows):\n",
        megabytes, rows.size());
  else
    std::printf("find bar, typing \"a\" on a page of %d MB of \"a\" (%zu rows):\n", megabytes,
                rows.size());
  std::fflush(stdout);
  QLineEdit& field = bar->Field();
  const TFigures typed = Measure(field,
                                 wide ? QKeyEvent(QEvent::KeyPress, Qt::Key_Adiaeresis,
                                                  Qt::NoModifier, QString::fromUtf8("\xc3\xa4"))
                                      : QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"),
                                 [&] { return CountDone(bar->CountText()); });
  Report("type", typed, bar->CountText());
  for (const auto& [name, modifiers] :
       {std::pair{"Return", Qt::NoModifier}, std::pair{"Shift+Return", Qt::ShiftModifier}}) {
    const QString before = bar->CountText();
    const TFigures step =
        Measure(field, QKeyEvent(QEvent::KeyPress, Qt::Key_Return, modifiers),
                [&] { return CountDone(bar->CountText()) && bar->CountText() != before; });
    Report(name, step, bar->CountText());
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--typing") == 0) {
    Typing(std::atoi(argv[2]), false);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--typing-wide") == 0) {
    Typing(std::atoi(argv[2]), true);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Typing(20, false);
  Typing(20, true);
  return 0;
}
