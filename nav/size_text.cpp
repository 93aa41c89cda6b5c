#include "nav/size_text.h"

#include <iterator>
#include <string_view>

namespace tolvane::nav {

namespace {

// kUnits[i] is 1024 to the power i + 1.
constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
constexpr size_t kLastUnit = std::size(kUnits) - 1;

std::string Scaled(uint64_t bytes, std::string_view per) {
  if (bytes < 1024)
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes") + std::string(per);
  size_t unit = 0;
  while (unit < kLastUnit && (bytes >> (10 * (unit + 2))) != 0) ++unit;
  for (;;) {
    const unsigned shift = 10 * static_cast<unsigned>(unit + 1);
    const unsigned __int128 divisor = static_cast<unsigned __int128>(1) << shift;
    // 9.99, 99.9, then whole numbers below 1024; what rounds up past that takes the next unit.
    for (int decimals = 2; decimals >= 0; --decimals) {
      const uint64_t scale = decimals == 2 ? 100 : decimals == 1 ? 10 : 1;
      const auto shown = static_cast<uint64_t>(
          (static_cast<unsigned __int128>(bytes) * scale + divisor - 1) >> shift);
      if (decimals > 0 && shown >= 1000) continue;
      if (decimals == 0 && shown >= 1024 && unit < kLastUnit) break;
      std::string text = std::to_string(shown / scale);
      if (decimals > 0) {
        const std::string fraction = std::to_string(shown % scale + scale);  // leading zeros kept
        text += '.';
        text.append(fraction, 1);
      }
      return text + " " + kUnits[unit] + std::string(per);
    }
    ++unit;
  }
}

}  // namespace

std::string SizeText(uint64_t bytes) {
  return Scaled(bytes, "");
}

std::string RateText(double bytesPerSecond) {
  // Whole bytes are shown, so anything from 1 to just under 2 reads as one.
  constexpr double kTwoTo64 = 18446744073709551616.0;
  uint64_t whole = 0;
  if (bytesPerSecond >= kTwoTo64)
    whole = UINT64_MAX;
  else if (bytesPerSecond >= 1.0)
    whole = static_cast<uint64_t>(bytesPerSecond);
  return Scaled(whole, "/s");
}

}  // namespace tolvane::nav
