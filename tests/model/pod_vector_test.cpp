// The growing vector of plain records that holds a page's rows.
#include "model/pod_vector.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <vector>

using tolvane::model::TPodVector;

namespace {

constexpr uintptr_t kHugePage = 2u << 20;

// How many of the process's mappings [begin, begin + bytes) spans. A range split in several can
// no longer be grown in place or moved as one.
int MappingsOver(const void* begin, size_t bytes) {
  const auto from = reinterpret_cast<uintptr_t>(begin);
  const uintptr_t to = from + bytes;
  FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!maps) return -1;
  int count = 0;
  char line[512];
  while (std::fgets(line, sizeof line, maps)) {
    unsigned long start = 0, end = 0;
    if (std::sscanf(line, "%lx-%lx", &start, &end) == 2 && start < to && end > from) ++count;
  }
  std::fclose(maps);
  return count;
}

// Grows vectors side by side, as a page's rows grow, past 16 MiB: each growth moves or extends
// mappings that lie anywhere against a huge page boundary, and the advice for huge pages must
// never leave a mapping that cannot grow.
TEST(PodVector, GrowsWhereverItsMappingLies) {
  std::vector<std::pair<void*, size_t>> spacers;
  bool unaligned = false;
  for (int round = 0; round < 16; ++round) {
    SCOPED_TRACE(round);
    TPodVector<uint8_t> bytes;
    TPodVector<uint32_t> beside;
    TPodVector<uint16_t> third;
    const size_t total = size_t{16} << 20;
    for (size_t i = 0; i < total; ++i) {
      bytes.push_back(static_cast<uint8_t>(i * 7));
      if (i % (round + 1) == 0) beside.push_back(static_cast<uint32_t>(i));
      if (i % 3 == 0) third.push_back(static_cast<uint16_t>(i));
      if (bytes.size() % (size_t{1} << 20) == 0) {
        unaligned |= reinterpret_cast<uintptr_t>(bytes.data()) % kHugePage != 0;
        ASSERT_EQ(MappingsOver(bytes.data(), bytes.capacity()), 1) << "at " << bytes.size();
      }
    }
    EXPECT_EQ(beside[beside.size() - 1] % (round + 1), 0u);
    ASSERT_EQ(bytes.size(), total);
    size_t wrong = 0;
    for (size_t i = 0; i < total; ++i) wrong += bytes[i] != static_cast<uint8_t>(i * 7);
    EXPECT_EQ(wrong, 0u);
    bytes.shrink_to_fit();
    EXPECT_EQ(bytes[total - 1], static_cast<uint8_t>((total - 1) * 7));
    // The next round's mappings land a page further along.
    void* spacer = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(spacer, MAP_FAILED);
    spacers.emplace_back(spacer, 4096);
  }
  for (auto [spacer, size] : spacers) munmap(spacer, size);
  // Otherwise the rounds did not try what they are for.
  EXPECT_TRUE(unaligned);
}

}  // namespace
