// Where a row leads: one rule for following a row, for its tooltip and copied address, for the
// pointing hand over it and for what screen readers are told of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "model/elements.h"

namespace tolvane::nav {

// A Gopher item a row leads to, with its host and port filled in from the current location.
struct TGopherTarget {
  std::string Host;
  int32_t Port = 0;
  std::string Selector;
};

// A web address an `h` row hands to the system's web browser: http or https only (web_link.h).
struct TWebTarget {
  std::string Address;
};

using TRowDestination = std::variant<TGopherTarget, TWebTarget>;

// Where following `row` leads: the Gopher item of a text, menu, binary or image row, or the web
// address of an `h` row; nothing when following it does nothing. The current location fills in
// only a Gopher item's missing host and port, so whether a row leads anywhere, and where to,
// never depends on it. The strings are copies: they outlive the rows.
std::optional<TRowDestination> RowDestination(const model::TElement& row,
                                              std::string_view currentHost, int32_t currentPort);

// Whether following a row leads anywhere, and to which kind of place, decided as RowDestination
// decides it but without copying the row's fields: the pointer and screen readers ask at every
// move and query.
enum class TRowLead { Nowhere, Gopher, Web };
TRowLead RowLeadsTo(const model::TElement& row);

// A row's destination as its tooltip and its copied address write it.
struct TRowTarget {
  // The Gopher address as navigation writes it into the address field, or the web address.
  std::string Address;
  // The item's kind in words ("menu", "text", "binary", "image"); empty for a web address.
  std::string_view Kind;
};

std::optional<TRowTarget> RowTarget(const model::TElement& row, std::string_view currentHost,
                                    int32_t currentPort);

}  // namespace tolvane::nav
