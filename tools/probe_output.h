// Output helpers shared by the probe's calls.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Each byte becomes two lowercase digits, high nibble first. For example, the byte 0x0A appends
// "0a".
inline void AppendHex(std::string_view bytes, std::string& out) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
}

// Writes the bytes unchanged, NULs included, with no newline added.
inline void WriteStdout(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}
