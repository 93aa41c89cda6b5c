#include "nav/web_link.h"

#include "nav/text_helpers.h"

namespace tolvane::nav {

std::optional<std::string> WebLinkAddress(std::string_view selector) {
  std::string address = StringReplace(selector, "URL:", "");
  for (std::string_view scheme : {"http://", "https://"})
    if (AnsiStartsText(scheme, address) && address.size() > scheme.size()) return address;
  return std::nullopt;
}

}  // namespace tolvane::nav
