// The menu parser against a plain reading of the menu rules: one row per line up to the first
// line that begins with ".", blank rows for empty lines, fields split at every TAB.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "model/gopher_menu.h"
#include "model/page.h"

using namespace tolvane::model;

namespace {

TElementType TypeOf(char c) {
  switch (c) {
    case '0':
      return etText;
    case '1':
      return etMenu;
    case '5':
    case '9':
      return etBinary;
    case '7':
      return etSearch;
    case 'I':
      return etImage;
    case 'h':
      return etHtml;
    case 'i':
      return etInfo;
    default:
      return etUnknown;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view menu(reinterpret_cast<const char*>(data), size);
  // The rows the window shows: built as they arrive, in chunks of random sizes.
  const TPage page = fuzz::ArrivingPage(TPageKind::GopherMenu, menu);
  const TElementList& rows = page.Rows;
  FUZZ_CHECK(fuzz::SameRows(rows, ParseGopherCode(menu)));
  const std::vector<std::string> lines = fuzz::RowLines(menu);

  size_t count = 0;
  while (count < lines.size() && !(lines[count].size() > 0 && lines[count][0] == '.')) ++count;
  FUZZ_CHECK(rows.size() == count);
  for (size_t j = 0; j < rows.size(); ++j) {
    const TElement row = rows[j];
    const std::string& line = lines[j];
    if (line.empty()) {
      FUZZ_CHECK(row.ElementType == etInfo && row.Text.empty() && row.Fields.empty() &&
                 row.Top == BlankRowTop);
      continue;
    }
    FUZZ_CHECK(row.Top == static_cast<int64_t>(j) * RowHeight);
    FUZZ_CHECK(row.ElementType == TypeOf(line[0]));
    const std::vector<std::string> fields = fuzz::Fields(std::string_view(line).substr(1));
    FUZZ_CHECK(row.Fields.size() == fields.size());
    for (size_t f = 0; f < fields.size(); ++f) FUZZ_CHECK(row.Fields[f] == fields[f]);
    FUZZ_CHECK(row.Text == fields[0]);
  }
  return 0;
}
