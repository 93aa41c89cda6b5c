#include "model/page.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "model/gopher_menu.h"
#include "model/line_scan.h"
#include "model/split.h"
#include "model/text_page.h"

namespace tolvane::model {

namespace {

// A row's record and kind, and a page source line's index entry.
constexpr uint64_t kRowBytes = 9;
constexpr uint64_t kSourceLineBytes = 4;

}  // namespace

uint64_t DefaultPageBudget() {
  constexpr uint64_t kMost = uint64_t{4} << 30;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return kMost;
  return std::min(kMost, static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / 4);
}

uint64_t PageCost(TPageKind kind, std::string_view answer) {
  // One pass of the hand-written count (SSE2 on x86-64): a flood of line ends costs no more
  // than text.
  const TLineByteCounts bytes = CountLineBytes(answer);
  return TPageBuilder::CostOf(kind, {.Size = answer.size(),
                                     .Lfs = bytes.Lfs,
                                     .Crs = bytes.Crs,
                                     .Tabs = bytes.Tabs,
                                     .Altered = bytes.Crs ? AlteredLineBytes(answer) : 0});
}

uint64_t TPageBuilder::CostOf(TPageKind kind, const TCounts& counts) {
  const uint64_t lines = counts.Lfs + 1;
  const uint64_t sourceLines = lines + counts.Crs;
  switch (kind) {
    case TPageKind::GopherMenu:
      return lines * kRowBytes + counts.Altered + sourceLines * kSourceLineBytes;
    case TPageKind::GopherText: {
      const uint64_t pieces = lines + counts.Size / WrapWidth;
      return pieces * kRowBytes + (counts.Tabs ? counts.Size + 7 * counts.Tabs : counts.Altered);
    }
    case TPageKind::Spartan:
      return (lines + counts.Size / WrapWidth + 1) * kRowBytes + counts.Altered +
             sourceLines * kSourceLineBytes;
  }
  return 0;
}

TPageBuilder::TPageBuilder(TPageKind kind, uint64_t budget, const std::atomic<bool>* stop)
    : kind_(kind), budget_(budget), stop_(stop) {
  const TFieldRule rule = kind == TPageKind::GopherMenu   ? TFieldRule::Tabs
                          : kind == TPageKind::GopherText ? TFieldRule::Text
                                                          : TFieldRule::None;
  page_.Rows = TElementList(rule);
}

void TPageBuilder::Count(std::string_view answer, size_t upTo) {
  if (upTo <= counted_) return;
  Count(answer, counted_, upTo, CountLineBytes(answer.substr(counted_, upTo - counted_)));
}

void TPageBuilder::Count(std::string_view answer, size_t from, size_t upTo,
                         const TLineByteCounts& counts) {
  if (upTo <= counted_) return;
  TLineByteCounts added = counts;
  if (from < counted_) {
    // Those bytes were counted before, as the line not yet whole that they were.
    const TLineByteCounts before = CountLineBytes(answer.substr(from, counted_ - from));
    added.Lfs -= before.Lfs;
    added.Crs -= before.Crs;
    added.Tabs -= before.Tabs;
  }
  counts_.Size += upTo - counted_;
  counts_.Lfs += added.Lfs;
  counts_.Crs += added.Crs;
  counts_.Tabs += added.Tabs;
  counted_ = upTo;
}

void TPageBuilder::Drop() {
  // Whatever was built will not be used; its memory goes now.
  page_.Rows = TElementList();
  page_.Source.Clear();
  built_.store(0, std::memory_order_relaxed);
}

void TPageBuilder::Build(std::string_view answer, size_t upTo, bool last) {
  const size_t from = static_cast<size_t>(done_.load(std::memory_order_relaxed));
  const std::string_view bytes = answer.substr(from, upTo - from);
  // The cost only grows: once over the budget, this page will be refused whatever still comes.
  // Checked before these lines are built with what is counted so far, and after with them.
  auto checkCost = [&] {
    if (refused_ || CostOf(kind_, counts_) <= budget_) return;
    refused_ = true;
    Drop();
  };
  checkCost();
  bool scanned = false;
  if (!refused_ && !failed_ && !stopped_) {
    try {
      TElementList& rows = page_.Rows;
      rows.SetView(answer);
      // At the end the page source takes the whole answer and indexes what is left itself.
      const bool starts = kind_ != TPageKind::GopherText && !last;
      if (starts) page_.Source.IndexedTo(upTo);
      // Checked every so many lines: a flood of empty lines is built at some 100 million a second.
      constexpr uint32_t kCheckEvery = 1 << 14;
      uint32_t untilCheck = kCheckEvery;
      auto addLine = [&](std::string_view line) {
        if (--untilCheck == 0) {
          untilCheck = kCheckEvery;
          built_.store(static_cast<int64_t>(rows.size()), std::memory_order_relaxed);
          if (stop_ && stop_->load(std::memory_order_relaxed)) throw TBuildStopped();
        }
        switch (kind_) {
          case TPageKind::GopherMenu:
            ended_ = !AddMenuLine(rows, line);
            break;
          case TPageKind::GopherText:
            ended_ = !AddGopherTextLine(rows, line);
            break;
          case TPageKind::Spartan:
            AddSpartanLine(rows, line);
            break;
        }
        return !ended_;
      };
      TPageSource& source = page_.Source;
      const TLineScan how{.VisitTail = last, .VisitLines = !ended_, .VisitStarts = starts};
      const TLineScanResult scan =
          ScanLines(bytes, how, addLine, [&](size_t pos) { source.AddStart(from + pos); });
      counts_.Altered += scan.Altered;
      Count(answer, from, upTo, scan.Counts);
      scanned = true;
      built_.store(static_cast<int64_t>(rows.size()), std::memory_order_relaxed);
      checkCost();
    } catch (const TBuildStopped&) {
      stopped_ = true;
      Drop();
    } catch (const std::exception&) {
      // Memory ran out, or the rows outgrew their offsets: the page is too large, unless the
      // budget refuses it first.
      failed_ = true;
      Drop();
    }
  }
  if (!scanned) {
    // Not built (refused, failed or stopped, now or before), these lines are only counted.
    // AlteredLineBytes adds up line by line, so it is taken over whole lines (or the last one).
    Count(answer, upTo);
    if (std::memchr(bytes.data(), '\r', bytes.size())) counts_.Altered += AlteredLineBytes(bytes);
  }
  done_.store(static_cast<int64_t>(upTo), std::memory_order_relaxed);
}

void TPageBuilder::Feed(std::string_view answerSoFar) {
  const size_t from = static_cast<size_t>(done_.load(std::memory_order_relaxed));
  // The lines held whole are built, which counts their bytes on the way.
  if (answerSoFar.size() > from) {
    if (const void* lf = memrchr(answerSoFar.data() + from, '\n', answerSoFar.size() - from))
      Build(answerSoFar, static_cast<size_t>(static_cast<const char*>(lf) - answerSoFar.data()) + 1,
            false);
  }
  // The rest is counted as it comes, also a line not yet whole: a long last line leaves no
  // counting for the end.
  Count(answerSoFar, answerSoFar.size());
}

TPage TPageBuilder::Finish(std::string&& answer) {
  Feed(answer);
  Build(answer, answer.size(), true);
  if (stopped_ || (stop_ && stop_->load(std::memory_order_relaxed))) {
    Drop();
    throw TBuildStopped();
  }
  const uint64_t cost = CostOf(kind_, counts_);
  if (cost > budget_) throw TPageTooLarge(cost, budget_);
  if (failed_) throw std::bad_alloc();
  TPage page = std::move(page_);
  switch (kind_) {
    case TPageKind::GopherMenu:
      // The page source takes the answer's buffer and the rows view it, so a large menu is held
      // once.
      page.Source.Adopt(std::move(answer));
      page.Rows.Adopt(page.Source.SharedText());
      break;
    case TPageKind::GopherText:
      page.Rows.Adopt(std::make_shared<const std::string>(std::move(answer)));
      break;
    case TPageKind::Spartan:
      page.Rows.AddBlankRow();  // from the empty text after the last piece's line end
      page.Source.Adopt(std::move(answer));
      page.Rows.Adopt(page.Source.SharedText());
      break;
  }
  return page;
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
