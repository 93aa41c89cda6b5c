// One entry of the back history: the location that was left, and where its view stood.
#pragma once

#include <cstdint>
#include <string>

#include "model/elements.h"
#include "nav/protocols.h"

namespace tolvane::nav {

struct THistory {
  std::string Host;
  int32_t Port = 0;
  std::string Selector;  // a Gopher selector, or a Spartan path
  int64_t ScrollPosition = 0;
  model::TElementType ElementType = model::etText;  // the kind of the last Gopher fetch
  // Which navigation Back goes through.
  TProtocol Protocol = TProtocol::Gopher;
};

}  // namespace tolvane::nav
