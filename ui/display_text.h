// The one rule by which texts that the user did not write are shown in boxes, bars and tooltips:
// whatever their length and bytes, they are short, printable and read left to right.
#pragma once

#include <QString>
#include <string_view>

// Text from a server, a row or the address field as boxes, bars and tooltips show it: at most
// `maxChars` characters (cut with "…"), control and reordering characters replaced.
QString DisplayText(std::string_view utf8, int maxChars = 200);
