/*
 * Implements the header's helpers: StrToIntDef skips blanks, a sign and a radix prefix before
 * summing digits in 64 bits, StringReplace copies the text between successive hits,
 * ExtractFileName cuts after the last separator and AnsiStartsText compares bytes after ASCII
 * lower-casing.
 */
#include "nav/text_helpers.h"

#include <limits>

namespace tolvane::nav {

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // 99 exceeds every base, so StrToIntDef's digit >= base test rejects any other character.
  return 99;
}

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

int32_t StrToIntDef(std::string_view text, int32_t fallback) {
  size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
    negative = text[pos] == '-';
    ++pos;
  }
  int base = 10;
  if (pos < text.size()) {
    char c = text[pos];
    if (c == '$') {
      base = 16;
      ++pos;
    } else if (c == '&') {
      base = 8;
      ++pos;
    } else if (c == '%') {
      base = 2;
      ++pos;
    } else if (c == 'x' || c == 'X') {
      base = 16;
      ++pos;
    } else if (c == '0' && pos + 1 < text.size() &&
               (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
      base = 16;
      pos += 2;
    }
  }
  // Only blanks, a sign or a prefix such as "-" or "0x" leaves no digits.
  if (pos >= text.size()) return fallback;

  // The magnitude may reach 2^31 for a negative number; anything beyond cannot fit.
  const int64_t limit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
  int64_t value = 0;
  for (; pos < text.size(); ++pos) {
    int digit = DigitValue(text[pos]);
    if (digit >= base) return fallback;
    value = value * base + digit;
    // Checked after each digit, so value is at most 2^31 before a multiply and never overflows 64
    // bits.
    if (value > limit) return fallback;
  }
  if (negative) value = -value;
  // "-2147483648" passes as the int32 minimum; "2147483648" has the same magnitude and fails here.
  if (value > std::numeric_limits<int32_t>::max()) return fallback;
  return static_cast<int32_t>(value);
}

std::string StringReplace(std::string_view text, std::string_view pattern,
                          std::string_view replacement) {
  // An empty pattern would match at every position without advancing pos.
  if (pattern.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  for (;;) {
    size_t hit = text.find(pattern, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(replacement);
    // Searching resumes behind the hit, so overlaps are not found: "aaa" with "aa" replaced by "b"
    // gives "ba".
    pos = hit + pattern.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::string_view ExtractFileName(std::string_view path) {
  size_t cut = path.find_last_of("/\\");
  // "a/b\c.txt" gives "c.txt"; a trailing separator gives an empty view into path.
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

bool AnsiStartsText(std::string_view prefix, std::string_view text) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (LowerAscii(prefix[i]) != LowerAscii(text[i])) return false;
  return true;
}

}  // namespace tolvane::nav
