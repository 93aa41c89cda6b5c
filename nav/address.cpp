#include "nav/address.h"

#include "nav/text_helpers.h"
#include "nav/uri.h"

namespace tolvane::nav {

namespace {

TAddressTarget Target(TNavigationKind kind, TURI uri) {
  return {kind, std::move(uri.Host), uri.Port, std::move(uri.Path) + uri.Document};
}

}  // namespace

TAddressTarget ResolveAddress(std::string_view address) {
  if (AnsiStartsText("gopher://", address))
    return Target(TNavigationKind::Gopher, ParseURI(address, "gopher", kGopherDefaultPort, true));
  if (AnsiStartsText("spartan://", address))
    return Target(TNavigationKind::Spartan,
                  ParseURI(address, "spartan", kSpartanDefaultPort, true));
  for (std::string_view refused : {"http://", "https://", "ftp://", "tor://"})
    if (AnsiStartsText(refused, address)) return {};
  // A bare host, "host:port/selector" or an unknown scheme: all read as a Gopher authority.
  std::string withSlashes = "//";
  withSlashes.append(address);
  return Target(TNavigationKind::Gopher, ParseURI(withSlashes, "gopher", kGopherDefaultPort, true));
}

}  // namespace tolvane::nav
