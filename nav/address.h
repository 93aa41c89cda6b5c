// What an address typed into the address field leads to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvane::nav {

enum class TNavigationKind { Gopher, Spartan, Refused };

struct TAddressTarget {
  TNavigationKind Kind = TNavigationKind::Refused;
  std::string Host;
  int32_t Port = 0;
  std::string Selector;  // the Gopher selector or the Spartan path
};

inline constexpr int32_t kGopherDefaultPort = 70;
inline constexpr int32_t kSpartanDefaultPort = 300;

inline constexpr std::string_view kRefusedCaption = "URL Error";
inline constexpr std::string_view kRefusedMessage =
    "Protocol not supported, Tolvane only works with gopher:// and spartan:// links.";

// Picks the protocol by the address's beginning (any case) and splits it. Web and FTP schemes
// are refused; anything else without a known scheme is read as a Gopher address. Throws
// TConvertError for port digits beyond 64 bits.
TAddressTarget ResolveAddress(std::string_view address);

}  // namespace tolvane::nav
