// A page built from an answer in one step, so that it can be built away from the window and
// swapped in whole: the rows, and for menus and Spartan pages the page source.
#pragma once

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/byte_scan.h"
#include "model/elements.h"
#include "model/page_source.h"

namespace tolvane::model {

enum class TPageKind { GopherMenu, GopherText, Spartan };

struct TPage {
  TElementList Rows;
  // Empty for a Gopher text document: its answer is never kept as the page source.
  TPageSource Source;
};

// What building a page may add to its answer: a quarter of physical memory, at most 4 GiB.
uint64_t DefaultPageBudget();

// The bytes that building the page of `answer` adds (rows, own copies, the page source's index),
// estimated from counts before anything is built.
uint64_t PageCost(TPageKind kind, std::string_view answer);

// Thrown before building a page whose cost exceeds its budget.
class TPageTooLarge : public std::runtime_error {
 public:
  TPageTooLarge(uint64_t cost, uint64_t budget)
      : std::runtime_error("page too large"), Cost(cost), Budget(budget) {}
  uint64_t Cost;
  uint64_t Budget;
};

// Thrown by a build that was told to stop.
class TBuildStopped : public std::runtime_error {
 public:
  TBuildStopped() : std::runtime_error("page build stopped") {}
};

// Builds a page while its answer arrives, so that little is left once the last byte is in: each
// Feed builds the rows and source lines of the lines that the answer holds whole, Finish the rest.
// The page, its refusal and its errors are BuildPage's of the whole answer, however it came in.
class TPageBuilder {
 public:
  // `stop`, when given, is watched through long steps; once set the build ends soon.
  explicit TPageBuilder(TPageKind kind, uint64_t budget = DefaultPageBudget(),
                        const std::atomic<bool>* stop = nullptr);

  // All of the answer received so far: what was fed before is its unchanged start. Never throws:
  // what fails comes out of Finish.
  void Feed(std::string_view answerSoFar);
  // Takes over the whole answer and builds the rest. Throws as BuildPage does, and TBuildStopped.
  TPage Finish(std::string&& answer);

  void SetStop(const std::atomic<bool>* stop) { stop_ = stop; }
  // Rows made so far, for a progress indication on another thread.
  int64_t RowsBuilt() const { return built_.load(std::memory_order_relaxed); }
  // Bytes of the answer whose lines are built.
  int64_t BytesBuilt() const { return done_.load(std::memory_order_relaxed); }

 private:
  friend uint64_t PageCost(TPageKind kind, std::string_view answer);

  // Sums over the answer's bytes that a page's cost is made of, added up piece by piece as the
  // answer arrives; PageCost takes them of a whole answer at once.
  struct TCounts {
    uint64_t Size = 0;
    uint64_t Lfs = 0;
    uint64_t Crs = 0;
    uint64_t Tabs = 0;
    uint64_t Altered = 0;
  };
  // The one form of the page's cost.
  static uint64_t CostOf(TPageKind kind, const TCounts& counts);
  // Counts the bytes of `answer` from counted_ up to `upTo` (or takes `counts` of the bytes
  // from `from`, which the build scanned, for them), and moves counted_ there.
  void Count(std::string_view answer, size_t upTo);
  void Count(std::string_view answer, size_t from, size_t upTo, const TLineByteCounts& counts);
  // Builds the lines of `answer` from done_ to `upTo` (a line start, or the end when `last`).
  void Build(std::string_view answer, size_t upTo, bool last);
  void Drop();

  TPageKind kind_;
  uint64_t budget_;
  const std::atomic<bool>* stop_;
  TCounts counts_;
  TPage page_;
  bool ended_ = false;    // the line that ends a menu or text document was seen
  bool refused_ = false;  // the cost is already over the budget: only counting goes on
  bool failed_ = false;   // memory ran out
  bool stopped_ = false;
  size_t counted_ = 0;
  std::atomic<int64_t> built_{0};
  std::atomic<int64_t> done_{0};
};

// Builds the page of `answer`, which it takes over. Throws TPageTooLarge when the page would
// cost more than `budget`, and std::bad_alloc or std::length_error should memory run out anyway.
// It is the reference form that tests, fuzz targets and benchmarks hold the builder to; the
// program builds its pages through TPageBuilder (TArrivingPage), as they arrive.
TPage BuildPage(TPageKind kind, std::string&& answer, uint64_t budget = DefaultPageBudget());

}  // namespace tolvane::model
