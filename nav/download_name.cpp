#include "nav/download_name.h"

#include <cstddef>

#include "model/utf8.h"
#include "nav/text_helpers.h"

namespace tolvane::nav {

namespace {

// Longer names are refused by the file systems in common use.
constexpr size_t kMaxNameBytes = 255;

}  // namespace

std::string SafeDownloadName(std::string_view selector) {
  const std::string_view name = ExtractFileName(selector);
  std::string safe;
  safe.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    char32_t c;
    // A byte that starts no character steps as U+FFFD, which is kept as the byte it was.
    const size_t n = model::Utf8Step(name.substr(i), c);
    if (model::IsHiddenCharacter(c))
      safe += '_';
    else
      safe.append(name.substr(i, n));
    i += n;
  }

  // "." and ".." name folders, not files; a longer run of dots is no better a name.
  if (safe.find_first_not_of('.') == std::string::npos) safe.clear();

  if (safe.size() > kMaxNameBytes) {
    size_t keep = 0;
    for (;;) {
      char32_t c;
      const size_t n = model::Utf8Step(std::string_view(safe).substr(keep), c);
      if (keep + n > kMaxNameBytes) break;
      keep += n;
    }
    safe.resize(keep);
  }
  return safe;
}

}  // namespace tolvane::nav
