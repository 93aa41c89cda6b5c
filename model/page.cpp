#include "model/page.h"

#include <unistd.h>

#include <algorithm>

#include "model/gopher_menu.h"
#include "model/split.h"
#include "model/text_page.h"

namespace tolvane::model {

namespace {

// A row's record and kind, and a page source line's index entry.
constexpr uint64_t kRowBytes = 9;
constexpr uint64_t kSourceLineBytes = 4;

uint64_t CountOf(std::string_view text, char c) {
  return static_cast<uint64_t>(std::count(text.begin(), text.end(), c));
}

}  // namespace

uint64_t DefaultPageBudget() {
  constexpr uint64_t kMost = uint64_t{4} << 30;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return kMost;
  return std::min(kMost, static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / 4);
}

uint64_t PageCost(TPageKind kind, std::string_view answer) {
  // Plain counts, which the compiler vectorizes: a flood of line ends costs no more than text.
  const uint64_t lines = CountOf(answer, '\n') + 1;
  const uint64_t crs = CountOf(answer, '\r');
  const uint64_t altered = crs ? AlteredLineBytes(answer) : 0;
  // Each CR and each LF ends at most one page source line.
  const uint64_t sourceLines = lines + crs;
  switch (kind) {
    case TPageKind::GopherMenu:
      return lines * kRowBytes + altered + sourceLines * kSourceLineBytes;
    case TPageKind::GopherText: {
      const uint64_t tabs = CountOf(answer, '\t');
      const uint64_t pieces = lines + answer.size() / WrapWidth;
      return pieces * kRowBytes + (tabs ? answer.size() + 7 * tabs : altered);
    }
    case TPageKind::Spartan:
      return (lines + answer.size() / WrapWidth + 1) * kRowBytes + altered +
             sourceLines * kSourceLineBytes;
  }
  return 0;
}

TPage BuildPage(TPageKind kind, std::string&& answer, uint64_t budget) {
  const uint64_t cost = PageCost(kind, answer);
  if (cost > budget) throw TPageTooLarge(cost, budget);
  TPage page;
  switch (kind) {
    case TPageKind::GopherMenu:
      // The page source takes the answer's buffer and the rows view it, so a large menu is held
      // once.
      page.Source.AddText(std::move(answer));
      page.Rows = ParseGopherCode(page.Source.SharedText());
      break;
    case TPageKind::GopherText:
      page.Rows = GopherTextRows(std::make_shared<const std::string>(std::move(answer)));
      break;
    case TPageKind::Spartan:
      page.Source.AddText(std::move(answer));
      page.Rows = SpartanTextRows(page.Source.SharedText());
      break;
  }
  return page;
}

}  // namespace tolvane::model
