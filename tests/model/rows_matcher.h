// Compact text forms of rows, so that a test can state a whole page in one table line.
#pragma once

#include <string>
#include <vector>

#include "model/elements.h"

// Each row as "KIND@TOP:TEXT" followed by "|FIELD" for every field; KIND is the number.
std::vector<std::string> DescribeRows(const tolvane::model::TElementList& rows);
