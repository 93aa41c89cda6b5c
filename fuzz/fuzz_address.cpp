// The address field's splitter: any text either resolves or fails with the conversion error of a
// port beyond 64 bits, and the parts agree with a plain reading of the splitting rules. Above
// all, the selector is the decoded hier-part.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "nav/address.h"
#include "nav/uri.h"

using namespace tolvane::nav;

namespace {

bool StartsNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Any byte that is not a hex digit counts as 0, so "%zz" decodes to a zero byte.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

std::string Decode(std::string_view part) {
  std::string out;
  for (size_t i = 0; i < part.size();) {
    if (part[i] != '%') {
      out += part[i++];
      continue;
    }
    // Missing digits at the end read as 0: "%4" gives high 4 and low 0, so byte 0x40. Then `i +=
    // 3` steps past the end and the loop stops.
    const int high = i + 1 < part.size() ? Hex(part[i + 1]) : 0;
    const int low = i + 2 < part.size() ? Hex(part[i + 2]) : 0;
    out += static_cast<char>(high * 16 + low);
    i += 3;
  }
  return out;
}

struct TExpected {
  std::string Host;
  int32_t Port = 0;
  std::string Hier;
  std::string Selector;
  bool PortTooLarge = false;
};

// `text` begins with "scheme://" or "//".
TExpected Split(std::string_view text, int32_t defaultPort) {
  if (!text.starts_with("//")) text.remove_prefix(text.find(':') + 1);
  // Only the last '#', then the last '?' in what remains, cut: "//h?a#b?c" becomes "//h?a" and
  // then "//h".
  if (size_t hash = text.rfind('#'); hash != std::string_view::npos) text = text.substr(0, hash);
  if (size_t query = text.rfind('?'); query != std::string_view::npos) text = text.substr(0, query);
  FUZZ_CHECK(text.starts_with("//"));
  text.remove_prefix(2);
  const size_t slash = text.find('/');
  std::string_view authority = text.substr(0, slash);
  TExpected expected;
  expected.Hier = slash == std::string_view::npos ? "" : std::string(text.substr(slash));

  expected.Port = defaultPort;
  // A port is read only when the last ':' or '@' is a ':' followed by digits alone. So "u:p@h" has
  // no port, and "h:" keeps the default.
  const size_t mark = authority.find_last_of(":@");
  if (mark != std::string_view::npos && authority[mark] == ':' && mark + 1 < authority.size() &&
      authority.find_first_not_of("0123456789", mark + 1) == std::string_view::npos) {
    std::string_view digits = authority.substr(mark + 1);
    // Leading zeros are dropped before the length test. If every digit is 0, `find_first_not_of`
    // gives npos, `min` turns it into the size, and `significant` is empty.
    const std::string_view significant =
        digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
    expected.PortTooLarge =
        significant.size() > 19 ||
        (significant.size() == 19 && significant > std::string_view("9223372036854775807"));
    uint32_t port = 0;
    // Reducing at each step gives the whole number modulo 65536, with no overflow: "65537" gives
    // port 1.
    for (char c : digits) port = (port * 10 + static_cast<uint32_t>(c - '0')) % 65536;
    expected.Port = static_cast<int32_t>(port);
    authority = authority.substr(0, mark);
  }
  // The host is what follows the first '@' of what is left after the port is cut off.
  const size_t at = authority.find('@');
  expected.Host = std::string(at == std::string_view::npos ? authority : authority.substr(at + 1));

  const std::string_view hier = expected.Hier;
  if (!hier.empty()) {
    const size_t lastSlash = hier.rfind('/');
    std::string_view path = hier, document;
    // A document is split off only when no ':' follows the last slash. A document that decodes to
    // "." or "..", as in "/a/%2E", goes back into the path.
    if (hier.find(':', lastSlash) == std::string_view::npos) {
      path = hier.substr(0, lastSlash + 1);
      document = hier.substr(lastSlash + 1);
      const std::string plain = Decode(document);
      if (plain == "." || plain == "..") path = hier, document = {};
    }
    expected.Selector = Decode(path) + Decode(document);
  }
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view address(reinterpret_cast<const char*>(data), size);

  std::optional<TProtocol> protocol;
  // Gopher's port is the default for every address except the spartan ones.
  int32_t defaultPort = ProtocolFacts(TProtocol::Gopher).DefaultPort;
  std::string text(address);
  if (StartsNoCase(address, "gopher://")) {
    protocol = TProtocol::Gopher;
  } else if (StartsNoCase(address, "spartan://")) {
    protocol = TProtocol::Spartan;
    defaultPort = ProtocolFacts(TProtocol::Spartan).DefaultPort;
  } else if (!StartsNoCase(address, "http://") && !StartsNoCase(address, "https://") &&
             !StartsNoCase(address, "ftp://") && !StartsNoCase(address, "tor://")) {
    // Text without any of the listed schemes is read as gopher. Adding "//" gives Split an
    // authority to parse.
    protocol = TProtocol::Gopher;
    text = "//" + text;
  }

  TAddressTarget target;
  bool threw = false;
  try {
    // The resolver gets the untouched input, not `text` with "//" added.
    target = ResolveAddress(address);
  } catch (const TConvertError& error) {
    threw = true;
    const std::string_view message = error.what();
    FUZZ_CHECK(message.starts_with("\"") && message.ends_with("\" is an invalid integer"));
  }
  // Addresses with the http, https, ftp or tor schemes must resolve to no protocol and must not
  // throw.
  if (!protocol) {
    FUZZ_CHECK(!threw && !target.Protocol);
    return 0;
  }
  const TExpected expected = Split(text, defaultPort);
  // Only a port above the largest int64_t may throw; any other address must resolve.
  FUZZ_CHECK(threw == expected.PortTooLarge);
  if (threw) return 0;
  FUZZ_CHECK(target.Protocol == protocol);
  FUZZ_CHECK(target.Host == expected.Host);
  FUZZ_CHECK(target.Port == expected.Port);
  FUZZ_CHECK(target.Selector == expected.Selector);
  FUZZ_CHECK(target.Selector == PercentDecode(expected.Hier) ||
             expected.Hier.find("%/") != std::string::npos);
  // Only the last "?" and "#" start the query and the fragment: earlier ones may stay in the
  // host, but a "/" never does.
  FUZZ_CHECK(target.Host.find('/') == std::string::npos);

  // Undecoded, path and document are the hier-part itself.
  const TURI raw = ParseURI(text, "gopher", static_cast<uint16_t>(defaultPort), false);
  // The parser's path and document, joined, must give back the hier-part with nothing decoded.
  FUZZ_CHECK(raw.Path + raw.Document == expected.Hier);
  // The plain decoder must agree with PercentDecode on every input, including escapes that are cut
  // short.
  FUZZ_CHECK(PercentDecode(address) == Decode(address));
  return 0;
}
