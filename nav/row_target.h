// Where a row leads: the place a click on it goes, worked out once for following the row and for
// showing or copying its address beforehand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/elements.h"

namespace tolvane::nav {

// A Gopher item a row leads to, with its host and port filled in from the current location.
struct TGopherTarget {
  std::string Host;
  int32_t Port = 0;
  std::string Selector;
};

// The Gopher item that a text, menu, binary or image row leads to; nothing for any other row or
// for one with fewer than two fields.
std::optional<TGopherTarget> GopherRowTarget(const model::TElement& row,
                                             std::string_view currentHost, int32_t currentPort);

// The address of a Gopher item as navigation writes it into the address field.
std::string GopherAddress(const TGopherTarget& target);

struct TRowTarget {
  // The Gopher address, or the web address of an `h` row.
  std::string Address;
  // The item's kind in words ("menu", "text", "binary", "image"); empty for a web address.
  std::string_view Kind;
};

// Where following `row` leads; nothing when following it does nothing.
std::optional<TRowTarget> RowTarget(const model::TElement& row, std::string_view currentHost,
                                    int32_t currentPort);

}  // namespace tolvane::nav
