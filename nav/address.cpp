/*
 * Turns typed text into a protocol, host, port and selector. It tries each known scheme first,
 * then refuses web and FTP ones, and reads the rest as a Gopher authority. JoinAddress goes the
 * other way, for display.
 */
#include "nav/address.h"

#include "nav/text_helpers.h"
#include "nav/uri.h"
#include "net/transport.h"

namespace tolvane::nav {

namespace {

TAddressTarget Target(const TProtocolFacts& facts, std::string_view text) {
  TURI uri = ParseURI(text, facts.Scheme, facts.DefaultPort, true);
  // The selector is the parsed path followed by its document part.
  return {facts.Protocol, std::move(uri.Host), uri.Port, std::move(uri.Path) + uri.Document};
}

// Whether `address` begins with "scheme://", the scheme in any case.
bool HasScheme(std::string_view scheme, std::string_view address) {
  return AnsiStartsText(scheme, address) && address.substr(scheme.size()).starts_with("://");
}

}  // namespace

TAddressTarget ResolveAddress(std::string_view address) {
  for (const TProtocolFacts& facts : kProtocols)
    if (HasScheme(facts.Scheme, address)) return Target(facts, address);
  for (std::string_view refused : {"http", "https", "ftp", "tor"})
    if (HasScheme(refused, address)) return {};
  // A bare host, "host:port/selector" or an unknown scheme: all read as a Gopher authority.
  std::string withSlashes = "//";
  withSlashes.append(address);
  return Target(ProtocolFacts(TProtocol::Gopher), withSlashes);
}

std::string JoinAddress(TProtocol protocol, std::string_view host, int32_t port,
                        std::string_view selector) {
  const TProtocolFacts& facts = ProtocolFacts(protocol);
  std::string address(facts.Scheme);
  address.append("://").append(host);
  const uint16_t connected = net::ConnectionPort(port);
  // The port compared is the one the connection uses, so a port that maps to the default is left
  // out too.
  if (connected != facts.DefaultPort) address.append(":").append(std::to_string(connected));
  return address.append(selector);
}

}  // namespace tolvane::nav
