/*
 * Counts bytes in text: one given byte, the LF, CR and TAB bytes together, or CR LF pairs. With
 * SSE2 each 16-byte block is compared against every wanted byte at once, and matches pile up in
 * byte-wide counters. Those counters are folded into 64-bit totals after at most 255 blocks, and a
 * byte-by-byte loop takes the leftover tail. Without SSE2, plain loops over the whole text give
 * the same counts.
 */
#include "model/byte_scan.h"

#include <algorithm>

namespace tolvane::model {

#if TOLVANE_SSE2_SCAN

namespace {

// The sum of the 16 byte-wide counters in `sums`.
uint64_t SumOfBytes(__m128i sums) {
  // Summing absolute differences against zero adds each 8-byte half into one 64-bit lane; the low
  // and high lanes are then added.
  const __m128i halves = _mm_sad_epu8(sums, _mm_setzero_si128());
  return static_cast<uint64_t>(_mm_cvtsi128_si64(halves)) +
         static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(halves, halves)));
}

// Adds, for each of `needles`, the bytes of `text` equal to it. Byte-wide counters are summed
// into 64-bit ones before they can overflow.
template <size_t N>
void CountBytes(std::string_view text, const char (&needles)[N], uint64_t (&counts)[N]) {
  const char* p = text.data();
  const char* end = p + text.size();
  __m128i targets[N];
  for (size_t n = 0; n < N; ++n) targets[n] = _mm_set1_epi8(needles[n]);
  const __m128i zero = _mm_setzero_si128();
  while (end - p >= 16) {
    // A byte counter gains at most 1 per block, so 255 blocks is the most it can take without
    // wrapping; 10000 bytes make 625 blocks, counted in rounds of 255, 255 and 115.
    const size_t blocks = std::min<size_t>(static_cast<size_t>(end - p) / 16, 255);
    __m128i sums[N];
    for (size_t n = 0; n < N; ++n) sums[n] = zero;
    for (size_t b = 0; b < blocks; ++b, p += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      // A match is -1: subtracting it counts up.
      for (size_t n = 0; n < N; ++n)
        sums[n] = _mm_sub_epi8(sums[n], _mm_cmpeq_epi8(bytes, targets[n]));
    }
    for (size_t n = 0; n < N; ++n) counts[n] += SumOfBytes(sums[n]);
  }
  // Fewer than 16 bytes are left here, so they are counted one at a time.
  for (; p < end; ++p)
    for (size_t n = 0; n < N; ++n) counts[n] += *p == needles[n];
}

}  // namespace

size_t CountByte(std::string_view text, char c) {
  const char needles[1] = {c};
  uint64_t counts[1] = {};
  CountBytes(text, needles, counts);
  return counts[0];
}

TLineByteCounts CountLineBytes(std::string_view text) {
  const char needles[3] = {'\n', '\r', '\t'};
  uint64_t counts[3] = {};
  CountBytes(text, needles, counts);
  return {counts[0], counts[1], counts[2]};
}

size_t CountCrLf(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  uint64_t count = 0;
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  // Each CR compared with the byte after it: 17 bytes are read for 16 positions.
  while (end - p >= 17) {
    // One byte is held back because each block also reads the byte after it; 33 bytes give (33 -
    // 1) / 16 = 2 blocks, and their last read ends at byte 32.
    const size_t blocks = std::min<size_t>(static_cast<size_t>(end - p - 1) / 16, 255);
    __m128i sums = zero;
    for (size_t b = 0; b < blocks; ++b, p += 16) {
      const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
      sums = _mm_sub_epi8(sums, _mm_and_si128(_mm_cmpeq_epi8(here, cr), _mm_cmpeq_epi8(next, lf)));
    }
    count += SumOfBytes(sums);
  }
  // Only positions that still have a following byte are checked, so a CR as the last byte is never
  // counted.
  for (; p + 1 < end; ++p) count += (p[0] == '\r') & (p[1] == '\n');
  return count;
}

#else

size_t CountByte(std::string_view text, char c) {
  size_t count = 0;
  for (char b : text) count += b == c;
  return count;
}

TLineByteCounts CountLineBytes(std::string_view text) {
  TLineByteCounts counts;
  for (char b : text) {
    counts.Lfs += b == '\n';
    counts.Crs += b == '\r';
    counts.Tabs += b == '\t';
  }
  return counts;
}

size_t CountCrLf(std::string_view text) {
  size_t count = 0;
  // Starts at 1 so that each byte is paired with the one before it; a text shorter than 2 bytes
  // counts 0.
  for (size_t i = 1; i < text.size(); ++i) count += (text[i - 1] == '\r') & (text[i] == '\n');
  return count;
}

#endif

}  // namespace tolvane::model
