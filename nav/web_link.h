// Which web addresses an `h` row may hand to the system's web browser. A remote menu picks the
// address, so only plain web pages pass: never file:, javascript: or a custom scheme that some
// desktop handler would act on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvane::nav {

// The selector with every "URL:" removed, when that begins with "http://" or "https://" (in any
// case) and names something after it; otherwise nothing.
std::optional<std::string> WebLinkAddress(std::string_view selector);

}  // namespace tolvane::nav
