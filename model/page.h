// A page built from an answer in one step, so that it can be built away from the window and
// swapped in whole: the rows, and for menus and Spartan pages the page source.
#pragma once

#include <string>

#include "model/elements.h"
#include "model/page_source.h"

enum class TPageKind { GopherMenu, GopherText, Spartan };

struct TPage {
  TElementList Rows;
  // Empty for a Gopher text document: its answer is never kept as the page source.
  TPageSource Source;
};

// Builds the page of `answer`, which it takes over.
TPage BuildPage(TPageKind kind, std::string&& answer);
