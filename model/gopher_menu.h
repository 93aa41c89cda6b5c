// Turns the text of a Gopher menu into typed rows.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "model/elements.h"

namespace tolvane::model {

// One row per line up to the first line that begins with ".". Never fails but for memory. The
// shared form's rows view the menu's own bytes; the other copies them first.
TElementList ParseGopherCode(std::shared_ptr<const std::string> menu);
TElementList ParseGopherCode(std::string_view menu);

// One line's part of that (a line of ForEachLine): adds its row; false for the line that ends the
// menu, which adds none.
bool AddMenuLine(TElementList& rows, std::string_view line);

}  // namespace tolvane::model
