// What a character is in the bytes a server sends, and which characters must not stand as they
// are: the one rule for names, drawn rows and the texts of boxes and bars.
#pragma once

#include <cstddef>
#include <string_view>

namespace tolvane::model {

// The length of the well-formed UTF-8 sequence (shortest form, no surrogate, at most U+10FFFF)
// at the start of `bytes`, with its character in `c`; 0 when the bytes there are not one.
size_t DecodeUtf8(std::string_view bytes, char32_t& c);

// One character of `bytes` (not empty) as it is drawn: a well-formed sequence, or else a single
// byte, which Qt draws as one U+FFFD; `c` gets the character, U+FFFD for such a byte. A step
// never ends inside a well-formed sequence.
size_t Utf8Step(std::string_view bytes, char32_t& c);

// The end of `count` steps of `text` starting at `from` (or its end, if sooner).
size_t Utf8Advance(std::string_view text, size_t from, size_t count);

// Control characters (C0, DEL, C1) and the marks and separators that reorder text or break a
// line: shown or saved as they are, they would hide or disguise what a text really says.
bool IsHiddenCharacter(char32_t c);

}  // namespace tolvane::model
