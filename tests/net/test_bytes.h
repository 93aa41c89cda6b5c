// Answer bodies for transport tests.
#pragma once

#include <cstddef>
#include <random>
#include <string>

// Bytes that differ from position to position, so that a lost, doubled or reordered chunk
// cannot go unnoticed.
inline std::string RandomBytes(size_t size, unsigned seed = 1436) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// Each byte value once, 0 to 255.
inline std::string AllByteValues() {
  std::string bytes;
  for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
  return bytes;
}
