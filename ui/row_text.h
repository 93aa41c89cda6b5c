// Cutting a row's text to what can show, so that a line of megabytes costs no more to draw than
// a short one. Characters are counted as they are drawn (model::Utf8Step).
#pragma once

#include <cstddef>
#include <string_view>

class QFontMetrics;

// The leading bytes of `text` that reach at least `width` pixels in `metrics`' font (all of it if
// it is shorter), ending on a character boundary. Never more than a few thousand characters, and
// cut before the 31st combining mark in a row, however little width they take.
std::string_view ShowablePrefix(std::string_view text, const QFontMetrics& metrics, int width);

// The leading bytes of `text` that any width could show: the same bounds on characters and on
// combining marks as ShowablePrefix, without measuring. What finding and copying take as a row's
// drawn text.
std::string_view DrawableText(std::string_view text);

// The UTF-16 units that QString::fromUtf8 makes of the first `bytes` bytes of `text`, and the
// bytes that make the first `units` units (never ending inside a character).
int UnitsOfBytes(std::string_view text, size_t bytes);
size_t BytesOfUnits(std::string_view text, int units);
