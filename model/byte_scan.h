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

#if defined(__SSE2__)
// The sum of the 16 byte-wide counters in `sums`.
inline uint64_t SumOfBytes(__m128i sums) {
  const __m128i halves = _mm_sad_epu8(sums, _mm_setzero_si128());
  return static_cast<uint64_t>(_mm_cvtsi128_si64(halves)) +
         static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(halves, halves)));
}
#endif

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

// The masks of 64-byte blocks, which counts the LF, CR and TAB bytes of the blocks it is given in
// the same pass.
class TLineByteTally {
 public:
  TLineEndMasks MasksOf(const char* p) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i tab = _mm_set1_epi8('\t');
    uint64_t lfs = 0;
    uint64_t crs = 0;
    for (int i = 0; i < 4; ++i) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      const __m128i isLf = _mm_cmpeq_epi8(bytes, lf);
      const __m128i isCr = _mm_cmpeq_epi8(bytes, cr);
      // A match is -1: subtracting it counts up, up to 255 in each byte.
      lfSums_ = _mm_sub_epi8(lfSums_, isLf);
      crSums_ = _mm_sub_epi8(crSums_, isCr);
      tabSums_ = _mm_sub_epi8(tabSums_, _mm_cmpeq_epi8(bytes, tab));
      lfs |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(isLf))) << (16 * i);
      crs |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(isCr))) << (16 * i);
    }
    if (++blocks_ == 63) Flush();
    return {lfs, crs};
#else
    uint64_t lfs = 0;
    uint64_t crs = 0;
    for (int i = 0; i < 64; ++i) {
      lfs |= static_cast<uint64_t>(p[i] == '\n') << i;
      crs |= static_cast<uint64_t>(p[i] == '\r') << i;
      counts_.Tabs += p[i] == '\t';
    }
    counts_.Lfs += static_cast<uint64_t>(__builtin_popcountll(lfs));
    counts_.Crs += static_cast<uint64_t>(__builtin_popcountll(crs));
    return {lfs, crs};
#endif
  }

  TLineByteCounts Counts() {
#if defined(__SSE2__)
    Flush();
#endif
    return counts_;
  }

 private:
#if defined(__SSE2__)
  void Flush() {
    counts_.Lfs += SumOfBytes(lfSums_);
    counts_.Crs += SumOfBytes(crSums_);
    counts_.Tabs += SumOfBytes(tabSums_);
    lfSums_ = crSums_ = tabSums_ = _mm_setzero_si128();
    blocks_ = 0;
  }
  __m128i lfSums_ = _mm_setzero_si128();
  __m128i crSums_ = _mm_setzero_si128();
  __m128i tabSums_ = _mm_setzero_si128();
  int blocks_ = 0;
#endif
  TLineByteCounts counts_;
};

// The masks of the `count` (< 64) bytes at `p`, read without going past them.
inline TLineEndMasks LineEndMasksOfPart(const char* p, size_t count, TLineByteTally& tally) {
  alignas(16) char block[64] = {};
  std::memcpy(block, p, count);
  return tally.MasksOf(block);
}

}  // namespace tolvane::model
