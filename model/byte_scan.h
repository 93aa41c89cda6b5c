// Finding and counting line-end bytes 16 at a time. The compiler does not vectorize such loops at
// the optimization level of our builds, and page text is scanned byte by byte for every chunk
// that arrives, so these are written with SSE2 (which every x86-64 has), with plain loops
// elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvane::model {

// How often `c` occurs, and how often CR LF does.
size_t CountByte(std::string_view text, char c);
size_t CountCrLf(std::string_view text);

struct TLineByteCounts {
  uint64_t Lfs = 0;
  uint64_t Crs = 0;
  uint64_t Tabs = 0;
};
// The LF, CR and TAB bytes of `text`, in one pass.
TLineByteCounts CountLineBytes(std::string_view text);

// Bit i of Lf (Cr) is set where byte i of the 64 at `p` is an LF (a CR).
struct TLineEndMasks {
  uint64_t Lf;
  uint64_t Cr;
};

inline TLineEndMasks LineEndMasksOf(const char* p) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  uint64_t lfs = 0;
  uint64_t crs = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    lfs |=
        static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf))))
        << (16 * i);
    crs |=
        static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr))))
        << (16 * i);
  }
  return {lfs, crs};
#else
  uint64_t lfs = 0;
  uint64_t crs = 0;
  for (int i = 0; i < 64; ++i) {
    lfs |= static_cast<uint64_t>(p[i] == '\n') << i;
    crs |= static_cast<uint64_t>(p[i] == '\r') << i;
  }
  return {lfs, crs};
#endif
}

// The masks of the `count` (< 64) bytes at `p`, read without going past them.
inline TLineEndMasks LineEndMasksOfPart(const char* p, size_t count) {
  alignas(16) char block[64] = {};
  std::memcpy(block, p, count);
  return LineEndMasksOf(block);
}

}  // namespace tolvane::model
