// Turns the text of a Gopher menu into typed rows.
#pragma once

#include <string_view>

#include "model/elements.h"

// The row kind that a menu line's first byte gives.
TElementType ElementTypeOf(char typeCharacter);

// One row per line up to the first line that begins with ".". Never fails.
TElementList ParseGopherCode(std::string_view menu);
