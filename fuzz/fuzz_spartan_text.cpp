// Spartan pages: the one-pass rows equal converting and parsing, and both follow a plain reading
// of the wrapping rules (every byte kept, a blank row for every empty piece and one at the end).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "model/page.h"
#include "model/text_page.h"

using namespace tolvane::model;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  const std::string lines = ConvertSpartanCode(answer);
  FUZZ_CHECK(lines.find('\r') == std::string::npos);
  const TElementList twoSteps = ParseSpartanCode(lines);
  // The rows the window shows: built as they arrive, in chunks of random sizes.
  const TPage page = fuzz::ArrivingPage(TPageKind::Spartan, answer);
  const TElementList& onePass = page.Rows;
  FUZZ_CHECK(fuzz::SameRows(twoSteps, onePass));
  FUZZ_CHECK(fuzz::SameRows(SpartanTextRows(answer), onePass));

  std::vector<std::string_view> expected;
  const std::vector<std::string> sourceLines = fuzz::RowLines(answer);
  for (const std::string& line : sourceLines)
    for (std::string_view piece : fuzz::Pieces(line)) expected.push_back(piece);
  expected.emplace_back();  // every page ends with a blank row
  FUZZ_CHECK(onePass.size() == expected.size());
  for (size_t i = 0; i < onePass.size(); ++i) {
    const TElement row = onePass[i];
    FUZZ_CHECK(row.ElementType == etInfo && row.Fields.empty());
    FUZZ_CHECK(row.Text == expected[i]);
    FUZZ_CHECK(row.Top ==
               (expected[i].empty() ? BlankRowTop : static_cast<int64_t>(i) * RowHeight));
  }
  return 0;
}
