// Sizes as the user reads them, in the progress line and in messages: one set of unit words, the
// binary ones (KiB, MiB, ...), as every size counted is in powers of 1024.
#pragma once

#include <cstdint>
#include <string>

namespace tolvane::nav {

// "0 bytes", "1 byte", "1023 bytes", "1.50 KiB", "12.3 MiB", "640 KiB", "2.00 GiB": three
// figures, rounded up, so that a size is never shown smaller than it is (a page over its budget
// never reads as within it).
std::string SizeText(uint64_t bytes);

// Whole bytes a second as SizeText writes them, with "/s": "1 byte/s", "980 bytes/s",
// "50.0 KiB/s". Below zero (or not a number) reads as 0.
std::string RateText(double bytesPerSecond);

}  // namespace tolvane::nav
