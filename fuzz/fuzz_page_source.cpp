// The page source: lines cut at CR LF, LF or CR, saved with one LF each. The input is also split
// in two at its first byte's value, to check that adding in parts appends lines part by part.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "model/page.h"
#include "model/page_source.h"

using namespace tolvane::model;

namespace {

// The lines as the rule reads: up to the next CR or LF; then a CR is skipped, then an LF.
std::vector<std::string_view> SourceLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = std::min(text.find('\r', pos), text.find('\n', pos));
    const size_t lineEnd = end == std::string_view::npos ? text.size() : end;
    lines.push_back(text.substr(pos, lineEnd - pos));
    pos = lineEnd;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  return lines;
}

void CheckLines(const TPageSource& source, const std::vector<std::string_view>& lines) {
  FUZZ_CHECK(source.size() == lines.size());
  std::string saved;
  for (size_t i = 0; i < lines.size(); ++i) {
    FUZZ_CHECK(source[i] == lines[i]);
    saved.append(lines[i]).push_back('\n');
  }
  const std::string bytes = source.SavedBytes();
  FUZZ_CHECK(bytes == saved);
  FUZZ_CHECK(bytes.find('\r') == std::string::npos);
  size_t lfs = 0;
  for (char c : bytes) lfs += c == '\n';
  FUZZ_CHECK(lfs == source.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> lines = SourceLines(text);

  TPageSource viewed;
  viewed.AddText(text);
  FUZZ_CHECK(viewed.Text() == text);
  CheckLines(viewed, lines);

  TPageSource moved;
  moved.AddText(std::string(text));
  FUZZ_CHECK(moved.Text() == text);
  CheckLines(moved, lines);

  // Cleared, the list takes the same text again as if new.
  moved.Clear();
  FUZZ_CHECK(moved.empty() && moved.SavedBytes().empty());
  moved.AddText(std::string(text));
  CheckLines(moved, lines);

  // The page source the window keeps: built with the menu's rows as they arrive.
  const TPage page = fuzz::ArrivingPage(TPageKind::GopherMenu, text);
  FUZZ_CHECK(page.Source.Text() == text);
  CheckLines(page.Source, lines);

  const size_t cut = size == 0 ? 0 : data[0] % (size + 1);
  TPageSource parts;
  parts.AddText(std::string(text.substr(0, cut)));
  parts.AddText(text.substr(cut));
  std::vector<std::string_view> both = SourceLines(text.substr(0, cut));
  for (std::string_view line : SourceLines(text.substr(cut))) both.push_back(line);
  FUZZ_CHECK(parts.Text() == text);
  CheckLines(parts, both);
  return 0;
}
