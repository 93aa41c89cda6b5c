// What a browser has on show, taken whole: what a failed or stopped navigation must leave as it
// was. A failed comparison prints both snapshots, one field a line, bytes spelt out.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/elements.h"
#include "nav/browser.h"

struct TPageSnapshot {
  std::vector<std::string> Rows;
  std::string Source;
  std::string Protocol;
  std::string Host;
  int32_t Port = 0;
  std::string Selector;
  tolvane::model::TElementType Type = tolvane::model::etText;
  size_t History = 0;
  // The window's part: its address field and scroll position.
  std::string Address;
  int64_t Position = 0;
  bool operator==(const TPageSnapshot&) const = default;
};

TPageSnapshot SnapshotOf(const tolvane::nav::TBrowser& browser, std::string address,
                         int64_t position);

// The display texts of the rows, in order.
std::vector<std::string> RowTexts(const tolvane::model::TElementList& rows);

// `bytes` in double quotes, with quotes, backslashes and bytes outside printable ASCII escaped.
std::string Quoted(std::string_view bytes);
// A list of texts as ["a", "b"], each Quoted.
std::string Quoted(const std::vector<std::string>& texts);

// One field a line, as a failed comparison shows it.
std::string Describe(const TPageSnapshot& snapshot);
// For gtest's failure messages.
void PrintTo(const TPageSnapshot& snapshot, std::ostream* out);
