// A page built from an answer in one step, so that it can be built away from the window and
// swapped in whole: the rows, and for menus and Spartan pages the page source.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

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

// Builds the page of `answer`, which it takes over. Throws TPageTooLarge when the page would
// cost more than `budget`, and std::bad_alloc or std::length_error should memory run out anyway.
TPage BuildPage(TPageKind kind, std::string&& answer, uint64_t budget = DefaultPageBudget());

}  // namespace tolvane::model
