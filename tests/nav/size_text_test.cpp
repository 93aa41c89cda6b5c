// Sizes and rates as the user reads them: binary unit words, three figures, never shown smaller
// than they are.
#include "nav/size_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace tolvane::nav;

namespace {

constexpr uint64_t KiB = 1024;
constexpr uint64_t MiB = KiB * 1024;
constexpr uint64_t GiB = MiB * 1024;
constexpr uint64_t TiB = GiB * 1024;

TEST(SizeText, BytesThenThreeFiguresOfTheBinaryUnits) {
  struct TCase {
    const char* Name;
    uint64_t Bytes;
    std::string Text;
  };
  const TCase cases[] = {
      {"nothing", 0, "0 bytes"},
      {"one", 1, "1 byte"},
      {"just under a KiB", 1023, "1023 bytes"},
      {"one KiB", KiB, "1.00 KiB"},
      {"one and a half KiB", 1536, "1.50 KiB"},
      {"tens of KiB", 12 * KiB + 307, "12.3 KiB"},
      {"hundreds of KiB", 640 * KiB, "640 KiB"},
      {"one MiB", MiB, "1.00 MiB"},
      {"tens of MiB", 75 * MiB, "75.0 MiB"},
      {"the largest answer", 2147483647, "2.00 GiB"},
      {"terabytes", 3 * TiB, "3.00 TiB"},
      {"the largest count", std::numeric_limits<uint64_t>::max(), "16.0 EiB"},
      // Rounded up: a byte over a whole number of KiB is more than it.
      {"a byte over one KiB", KiB + 1, "1.01 KiB"},
      {"a byte over two KiB", 2 * KiB + 1, "2.01 KiB"},
      // Rounding up may reach the next figure or the next unit.
      {"just under 10 KiB", 10 * KiB - 1, "10.0 KiB"},
      {"just under 100 KiB", 100 * KiB - 1, "100 KiB"},
      {"just under 1000 KiB", 1000 * KiB - 1, "1000 KiB"},
      {"just under one MiB", MiB - 1, "1.00 MiB"},
      {"a byte over one GiB", GiB + 1, "1.01 GiB"},
  };
  for (const TCase& c : cases) EXPECT_EQ(SizeText(c.Bytes), c.Text) << c.Name;
}

TEST(RateText, WholeBytesASecondInTheSameWords) {
  struct TCase {
    const char* Name;
    double Rate;
    std::string Text;
  };
  const TCase cases[] = {
      {"stalled", 0.0, "0 bytes/s"},
      {"one", 1.0, "1 byte/s"},
      {"just under two", 1.99, "1 byte/s"},
      {"two", 2.0, "2 bytes/s"},
      {"bytes", 980.4, "980 bytes/s"},
      {"KiB", 51200.0, "50.0 KiB/s"},
      {"MiB", 3.5 * 1024 * 1024, "3.50 MiB/s"},
      {"below zero", -1.0, "0 bytes/s"},
      {"not a number", std::nan(""), "0 bytes/s"},
      {"beyond any count", 1e30, "16.0 EiB/s"},
  };
  for (const TCase& c : cases) EXPECT_EQ(RateText(c.Rate), c.Text) << c.Name;
}

}  // namespace
