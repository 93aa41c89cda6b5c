// What a server may put in a name that the user sees or saves under: the characters that must
// not stand as they are, and the download name that the save dialog suggests.
#pragma once

#include <string>
#include <string_view>

namespace tolvane::nav {

// Control characters (C0, DEL, C1) and the marks and separators that reorder text or break a
// line: shown or saved as they are, they would hide or disguise what a text really says.
bool IsHiddenCharacter(char32_t c);

// The name suggested for saving a download of `selector`: its file name part, with every
// control byte and hidden character replaced by "_", a name of dots only emptied, and cut to
// 255 bytes without splitting a character. Invalid UTF-8 is kept as it is.
std::string SafeDownloadName(std::string_view selector);

}  // namespace tolvane::nav
