// The download name that the save dialog suggests: what a server may put in a name that the
// user saves under.
#pragma once

#include <string>
#include <string_view>

namespace tolvane::nav {

// The name suggested for saving a download of `selector`: its file name part, with every
// control byte and hidden character (model::IsHiddenCharacter) replaced by "_", a name of dots
// only emptied, and cut to 255 bytes without splitting a character. Invalid UTF-8 is kept as it
// is.
std::string SafeDownloadName(std::string_view selector);

}  // namespace tolvane::nav
