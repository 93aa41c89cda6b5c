/*
 * Builds the one-string-per-row form that tests compare whole pages against, joining each row's
 * kind, top, text and fields in order.
 */
#include "rows_matcher.h"

using namespace tolvane::model;

std::vector<std::string> DescribeRows(const TElementList& rows) {
  std::vector<std::string> out;
  for (size_t i = 0; i < rows.size(); ++i) {
    TElement row = rows[i];
    std::string line = std::to_string(row.ElementType) + "@" + std::to_string(row.Top) + ":";
    line += row.Text;
    for (size_t f = 0; f < row.Fields.size(); ++f) {
      line += '|';
      line += row.Fields[f];
    }
    out.push_back(line);
  }
  return out;
}
