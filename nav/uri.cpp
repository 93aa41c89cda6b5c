/*
 * Splits an address in a fixed order: protocol before the first colon, fragment after the last
 * "#", query after the last "?", authority between a leading "//" and the next "/", then port,
 * user info and host out of the authority, while the rest yields path and document. The decode
 * flag runs PercentDecode on path, document, query and fragment only, never on host or user info.
 * PortOf reduces port digits to 16 bits.
 */
#include "nav/uri.h"

#include <limits>

namespace tolvane::nav {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

bool AllDigits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The digits' value modulo 65536; values that a signed 64-bit number cannot hold are refused
// the way a string-to-integer conversion refuses them.
uint16_t PortOf(std::string_view digits) {
  constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  uint64_t value = 0;
  for (char c : digits) {
    uint64_t digit = static_cast<uint64_t>(c - '0');
    // value * 10 + digit stays within kMax exactly when value is at most (kMax - digit) / 10, so
    // the test comes before the multiply.
    if (value > (kMax - digit) / 10)
      throw TConvertError("\"" + std::string(digits) + "\" is an invalid integer");
    value = value * 10 + digit;
  }
  // "65606" gives 70, the same port as "70".
  return static_cast<uint16_t>(value & 0xFFFF);
}

std::string Decoded(std::string_view part, bool decode) {
  return decode ? PercentDecode(part) : std::string(part);
}

}  // namespace

std::string PercentDecode(std::string_view part) {
  std::string out;
  out.reserve(part.size());
  for (size_t i = 0; i < part.size();) {
    if (part[i] != '%') {
      out.push_back(part[i++]);
      continue;
    }
    // A missing character counts 0 and i still jumps by 3: a trailing "%4" yields byte 0x40 and
    // ends the loop.
    int high = i + 1 < part.size() ? HexValue(part[i + 1]) : 0;
    int low = i + 2 < part.size() ? HexValue(part[i + 2]) : 0;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 3;
  }
  return out;
}

TURI ParseURI(std::string_view text, std::string_view defaultProtocol, uint16_t defaultPort,
              bool decode) {
  TURI uri;
  uri.Protocol = std::string(defaultProtocol);
  uri.Port = defaultPort;

  std::string_view rest = text;
  // A text starting "//" keeps defaultProtocol; otherwise the first colon anywhere ends the
  // protocol, so "host:70/x" gives protocol "host".
  if (!rest.starts_with("//")) {
    size_t colon = rest.find(':');
    if (colon != std::string_view::npos) {
      uri.Protocol = std::string(rest.substr(0, colon));
      rest.remove_prefix(colon + 1);
    }
  }

  // The fragment is cut first, so "/a?b#c?d" gives Bookmark "c?d" and Params "b".
  size_t hash = rest.rfind('#');
  if (hash != std::string_view::npos) {
    uri.Bookmark = Decoded(rest.substr(hash + 1), decode);
    rest = rest.substr(0, hash);
  }
  size_t question = rest.rfind('?');
  if (question != std::string_view::npos) {
    uri.Params = Decoded(rest.substr(question + 1), decode);
    rest = rest.substr(0, question);
  }

  // Without a leading "//" there is no authority and everything is hier-part.
  std::string_view authority;
  std::string_view hier = rest;
  if (rest.starts_with("//")) {
    std::string_view afterSlashes = rest.substr(2);
    size_t slash = afterSlashes.find('/');
    authority = afterSlashes.substr(0, slash);
    hier = slash == std::string_view::npos ? std::string_view() : afterSlashes.substr(slash);
  }

  if (!hier.empty()) {
    size_t lastSlash = hier.rfind('/');
    std::string_view path = hier;
    std::string_view document;
    bool colonAfter =
        lastSlash != std::string_view::npos && hier.find(':', lastSlash) != std::string_view::npos;
    // A colon after the last slash keeps all of hier as Path: "/a/b:c" has no Document.
    if (lastSlash != std::string_view::npos && !colonAfter) {
      path = hier.substr(0, lastSlash + 1);
      document = hier.substr(lastSlash + 1);
      std::string plain = Decoded(document, decode);
      // The test sees the decoded name; "/a/.." gives Path "/a/.." and no Document.
      if (plain == "." || plain == "..") {
        path = hier;
        document = {};
      }
    }
    uri.Path = Decoded(path, decode);
    uri.Document = Decoded(document, decode);
  }

  // The last ':' or '@' decides: "u:p@h:70" gets port 70, while in "u:p@h" the colon is user info
  // and Port keeps its default.
  size_t mark = authority.find_last_of(":@");
  if (mark != std::string_view::npos && authority[mark] == ':' && mark + 1 < authority.size() &&
      AllDigits(authority.substr(mark + 1))) {
    uri.Port = PortOf(authority.substr(mark + 1));
    authority = authority.substr(0, mark);
  }

  size_t at = authority.find('@');
  if (at != std::string_view::npos) {
    std::string_view userInfo = authority.substr(0, at);
    // The first '@', then the first colon, split: "a:b:c@h" gives Username "a" and Password "b:c".
    size_t colon = userInfo.find(':');
    uri.Username = std::string(userInfo.substr(0, colon));
    if (colon != std::string_view::npos) uri.Password = std::string(userInfo.substr(colon + 1));
    authority = authority.substr(at + 1);
  }
  uri.Host = std::string(authority);
  return uri;
}

}  // namespace tolvane::nav
