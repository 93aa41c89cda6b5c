// Small string helpers with the exact behaviour the browser's commands rely on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvane::nav {

// The integer that `text` spells, or `fallback`. Leading spaces and TABs and one sign are
// allowed; "$", "0x" or "x" start hexadecimal, "&" octal, "%" binary digits. Anything else
// (trailing blanks included), no digits at all, or a value outside 32 bits gives `fallback`.
int32_t StrToIntDef(std::string_view text, int32_t fallback);

// Every occurrence of `pattern`, found left to right byte for byte, replaced by `replacement`;
// the result is not scanned again. An empty pattern replaces nothing.
std::string StringReplace(std::string_view text, std::string_view pattern,
                          std::string_view replacement);

// The part behind the last "/" or "\"; the whole text when it has neither.
std::string_view ExtractFileName(std::string_view path);

// Whether `text` begins with `prefix`, ASCII letters compared without regard to case.
bool AnsiStartsText(std::string_view prefix, std::string_view text);

}  // namespace tolvane::nav
