// The protocols the browser speaks, in one table: the scheme that names each in an address, the
// port an address without one means, and the name offered when its page is saved. Adding or
// changing a protocol's facts is one edit here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tolvane::nav {

enum class TProtocol : uint8_t { Gopher, Spartan };

struct TProtocolFacts {
  TProtocol Protocol;
  // An address in the protocol begins with this and "://" (in any case).
  std::string_view Scheme;
  // The port of an address that names none; an address shown leaves it out.
  uint16_t DefaultPort;
  // What Save page offers for a page of the protocol.
  std::string_view SavedPageName;
};

// Indexed by TProtocol. An address that names no scheme is a Gopher address.
inline constexpr std::array<TProtocolFacts, 2> kProtocols = {{
    {TProtocol::Gopher, "gopher", 70, "export.txt"},
    {TProtocol::Spartan, "spartan", 300, "export.gmi"},
}};

constexpr const TProtocolFacts& ProtocolFacts(TProtocol protocol) {
  return kProtocols[static_cast<size_t>(protocol)];
}

namespace protocols_detail {

constexpr bool IndexedByProtocol() {
  for (size_t i = 0; i < kProtocols.size(); ++i)
    if (static_cast<size_t>(kProtocols[i].Protocol) != i) return false;
  return true;
}
static_assert(IndexedByProtocol(), "kProtocols must be in TProtocol order");

}  // namespace protocols_detail

}  // namespace tolvane::nav
