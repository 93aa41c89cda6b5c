/*
 * Decodes one strict UTF-8 sequence, and Utf8Step builds on it so that a byte starting no sequence
 * counts as one U+FFFD. Utf8Advance repeats that step, and each step moves at least one byte, so
 * every walk ends. IsHiddenCharacter stands apart: it checks a fixed set of code points.
 */
#include "model/utf8.h"

namespace tolvane::model {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char b, unsigned char low = 0x80, unsigned char high = 0xBF) {
  return b >= low && b <= high;
}

}  // namespace

size_t DecodeUtf8(std::string_view bytes, char32_t& c) {
  if (bytes.empty()) return 0;
  const auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = b(0);
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  size_t length;
  char32_t value;
  // The second byte's range rules out overlong forms, surrogates and values above U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  // 0xC0 and 0xC1 are left out because any two-byte form they start is overlong.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    // E0 A0 80 gives U+0800, the smallest three-byte value, while ED A0 and above would give
    // surrogates from U+D800.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut short by the end of `bytes` gives 0, never a partial character.
  if (bytes.size() < length || !IsContinuation(b(1), low, high)) return 0;
  for (size_t i = 1; i < length; ++i) {
    if (!IsContinuation(b(i))) return 0;
    value = (value << 6) | (b(i) & 0x3F);
  }
  c = value;
  return length;
}

size_t Utf8Step(std::string_view bytes, char32_t& c) {
  const size_t n = DecodeUtf8(bytes, c);
  if (n > 0) return n;
  c = kReplacement;
  return 1;
}

size_t Utf8Advance(std::string_view text, size_t from, size_t count) {
  size_t i = from;
  for (size_t n = 0; n < count && i < text.size(); ++n) {
    char32_t c;
    i += Utf8Step(text.substr(i), c);
  }
  return i;
}

bool IsHiddenCharacter(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace tolvane::model
