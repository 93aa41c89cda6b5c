// Splitting an address into its parts. Not a general URL parser: it keeps the exact splitting
// and percent-decoding rules that the address field has always had, odd corners included.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tolvane::nav {

// A number that cannot be converted; what() is the text shown to the user.
class TConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TURI {
  std::string Protocol;
  std::string Username;
  std::string Password;
  std::string Host;
  uint16_t Port = 0;
  std::string Path;
  std::string Document;
  std::string Params;    // the query, after the last "?"
  std::string Bookmark;  // the fragment, after the last "#"
};

// Meant for texts that begin with "scheme://" or "//". Port digits above the largest signed
// 64-bit value throw TConvertError; any other text splits without error.
TURI ParseURI(std::string_view text, std::string_view defaultProtocol, uint16_t defaultPort,
              bool decode);

// "%" and the two characters after it become one byte; a character that is no hex digit,
// or missing at the end of the part, counts 0.
std::string PercentDecode(std::string_view part);

}  // namespace tolvane::nav
