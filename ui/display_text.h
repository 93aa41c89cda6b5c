// Server text made fit for one line of a tooltip or a box: bounded and without the characters
// that would break the line or reorder it.
#pragma once

#include <QString>
#include <string_view>

// `utf8` cut to `maxChars` characters with "…" after a cut, and control, line-separating and
// reordering characters replaced by U+FFFD.
QString DisplayText(std::string_view utf8, int maxChars = 200);
