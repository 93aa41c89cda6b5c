#include "nav/download_name.h"

#include <cstddef>

#include "nav/text_helpers.h"

namespace tolvane::nav {

namespace {

// Longer names are refused by the file systems in common use.
constexpr size_t kMaxNameBytes = 255;

bool IsContinuation(unsigned char b, unsigned char low = 0x80, unsigned char high = 0xBF) {
  return b >= low && b <= high;
}

// The length of the well-formed UTF-8 sequence (shortest form, no surrogate) at the start of
// `bytes`, with its character in `c`; 0 when the bytes there are not one.
size_t DecodeUtf8(std::string_view bytes, char32_t& c) {
  if (bytes.empty()) return 0;
  const auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = b(0);
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  size_t length;
  // The second byte's range rules out overlong forms, surrogates and values above U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < length || !IsContinuation(b(1), low, high)) return 0;
  for (size_t i = 1; i < length; ++i) {
    if (!IsContinuation(b(i))) return 0;
    c = (c << 6) | (b(i) & 0x3F);
  }
  return length;
}

// One unit of the name: a well-formed sequence, or a single byte that does not start one.
size_t UnitLength(std::string_view bytes, char32_t& c) {
  const size_t n = DecodeUtf8(bytes, c);
  if (n > 0) return n;
  c = static_cast<unsigned char>(bytes[0]);
  return 1;
}

}  // namespace

bool IsHiddenCharacter(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::string SafeDownloadName(std::string_view selector) {
  const std::string_view name = ExtractFileName(selector);
  std::string safe;
  safe.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    char32_t c;
    const size_t n = UnitLength(name.substr(i), c);
    if (IsHiddenCharacter(c) && (n > 1 || c < 0x80))
      safe += '_';
    else
      safe.append(name.substr(i, n));
    i += n;
  }

  // "." and ".." name folders, not files; a longer run of dots is no better a name.
  if (safe.find_first_not_of('.') == std::string::npos) safe.clear();

  if (safe.size() > kMaxNameBytes) {
    size_t keep = 0;
    for (;;) {
      char32_t c;
      const size_t n = UnitLength(std::string_view(safe).substr(keep), c);
      if (keep + n > kMaxNameBytes) break;
      keep += n;
    }
    safe.resize(keep);
  }
  return safe;
}

}  // namespace tolvane::nav
