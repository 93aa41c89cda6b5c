// What an address typed into the address field leads to, and how the field writes a location.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "nav/protocols.h"

namespace tolvane::nav {

struct TAddressTarget {
  // Nothing for an address that is refused.
  std::optional<TProtocol> Protocol;
  std::string Host;
  int32_t Port = 0;
  std::string Selector;  // the Gopher selector or the Spartan path
};

inline constexpr std::string_view kRefusedCaption = "URL Error";
inline constexpr std::string_view kRefusedMessage =
    "Protocol not supported, Tolvane only works with gopher:// and spartan:// links.";

// Picks the protocol by the address's beginning (any case) and splits it. Web and FTP schemes
// are refused; anything else without a known scheme is read as a Gopher address. Throws
// TConvertError for port digits beyond 64 bits.
TAddressTarget ResolveAddress(std::string_view address);

// A location as the address field shows it: the port the connection uses, left out when it is
// the protocol's own, and the selector joined as it is (no "/" is added and no item type is put
// in front).
std::string JoinAddress(TProtocol protocol, std::string_view host, int32_t port,
                        std::string_view selector);

}  // namespace tolvane::nav
