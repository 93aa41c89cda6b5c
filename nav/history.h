// One entry of the back history: the location that was left, and where its view stood.
#pragma once

#include <cstdint>
#include <string>

#include "model/elements.h"

namespace tolvane::nav {

struct THistory {
  std::string Host;
  int32_t Port = 0;
  std::string Selector;  // a Gopher selector, or a Spartan path
  int64_t ScrollPosition = 0;
  model::TElementType ElementType = model::etText;  // the kind of the last Gopher fetch
  // "spartan" sends Back through Spartan navigation; anything else goes through Gopher.
  std::string Protocol;
};

}  // namespace tolvane::nav
