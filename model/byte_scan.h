// Finding and counting line-end bytes a block at a time: 64-byte blocks for the one-pass line
// scan, 16 bytes at a time for the counts. The compiler does not vectorize such loops at the
// optimization level of our builds, and page text is scanned for every chunk that arrives, so
// the block's masks are made with SSE2 (which every x86-64 has), with a plain loop elsewhere or
// where TOLVANE_PLAIN_SCAN asks for it (the tests build both).
#pragma once

#include <bit>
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

// Bit i of Lf (Cr, Tab) is set where byte i of a 64-byte block is an LF (a CR, a TAB). The counts
// are the masks' bits: at 64 bytes a block that costs less than summing byte-wide counters.
struct TLineEndMasks {
  uint64_t Lf;
  uint64_t Cr;
  uint64_t Tab;
};

#if defined(__SSE2__) && !defined(TOLVANE_PLAIN_SCAN)
#define TOLVANE_SSE2_SCAN 1
inline TLineEndMasks LineEndMasksOf(const char* p) {
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i tab = _mm_set1_epi8('\t');
  TLineEndMasks masks{0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    auto bits = [&](__m128i target) {
      const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, target));
      return static_cast<uint64_t>(static_cast<uint16_t>(mask)) << (16 * i);
    };
    masks.Lf |= bits(lf);
    masks.Cr |= bits(cr);
    masks.Tab |= bits(tab);
  }
  return masks;
}
#else
#define TOLVANE_SSE2_SCAN 0
inline TLineEndMasks LineEndMasksOf(const char* p) {
  TLineEndMasks masks{0, 0, 0};
  for (int i = 0; i < 64; ++i) {
    masks.Lf |= static_cast<uint64_t>(p[i] == '\n') << i;
    masks.Cr |= static_cast<uint64_t>(p[i] == '\r') << i;
    masks.Tab |= static_cast<uint64_t>(p[i] == '\t') << i;
  }
  return masks;
}
#endif

// The masks of 64-byte blocks, counting the LF, CR and TAB bytes of the blocks it is given.
class TLineByteTally {
 public:
  TLineEndMasks MasksOf(const char* p) {
    const TLineEndMasks masks = LineEndMasksOf(p);
    counts_.Lfs += static_cast<uint64_t>(std::popcount(masks.Lf));
    counts_.Crs += static_cast<uint64_t>(std::popcount(masks.Cr));
    counts_.Tabs += static_cast<uint64_t>(std::popcount(masks.Tab));
    return masks;
  }
  const TLineByteCounts& Counts() const { return counts_; }

 private:
  TLineByteCounts counts_;
};

// The masks of the `count` (< 64) bytes at `p`, read without going past them.
inline TLineEndMasks LineEndMasksOfPart(const char* p, size_t count, TLineByteTally& tally) {
  char block[64] = {};
  std::memcpy(block, p, count);
  return tally.MasksOf(block);
}

}  // namespace tolvane::model
