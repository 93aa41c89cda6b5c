// Times one repaint of a view full of hostile rows: 18 rows of 4 MB each of letters, stacked
// combining marks, zero-width spaces, reordering marks, invalid bytes, emoji or NUL bytes, next to
// a view of short rows. Prints one line per kind.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <cstdio>
#include <string>

#include "model/text_page.h"
#include "ui/content_view.h"
#include "ui/row_scroll_bar.h"

using namespace tolvane::model;

namespace {

std::string Repeat(const std::string& unit, size_t bytes) {
  std::string text;
  text.reserve(bytes + unit.size());
  while (text.size() < bytes) text += unit;
  return text;
}

// Milliseconds per repaint, over at least a second of repaints.
double TimePaints(const std::string& line) {
  std::string page;
  for (int i = 0; i < 18; ++i) page += line + "\n";
  const TElementList rows = ParseSpartanCode(page);
  TRowScrollBar bar;
  bar.SetMax(static_cast<int64_t>(rows.size()));
  TContentView view(rows, bar);
  view.resize(929, 418);
  QImage image(view.size(), QImage::Format_RGB32);
  view.render(&image);
  QElapsedTimer clock;
  clock.start();
  int paints = 0;
  while (clock.elapsed() < 1000) {
    view.render(&image);
    ++paints;
  }
  return static_cast<double>(clock.nsecsElapsed()) / 1e6 / paints;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const size_t size = 4 << 20;
  const std::pair<const char*, std::string> kinds[] = {
      {"short rows", "Hello, world"},
      {"letters", Repeat("W", size)},
      {"stacked combining marks", std::string("a").append(Repeat("\xcc\x81", size))},
      {"zero-width spaces", Repeat("\xe2\x80\x8b", size)},
      {"right-to-left overrides", Repeat("\xe2\x80\xae"
                                         "abc",
                                         size)},
      {"invalid UTF-8", Repeat("\xff\x80", size)},
      {"emoji", Repeat("\xf0\x9f\x90\xb9", size)},
      {"NUL bytes", std::string(size, '\0')},
  };
  for (const auto& [name, line] : kinds)
    std::printf("paint, 18 rows of %-26s %9.3f ms\n", name, TimePaints(line));
  return 0;
}
