// Gopher text documents: the one-pass rows equal converting to a menu and parsing it, and both
// follow a plain reading of the wrapping rules.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "model/gopher_menu.h"
#include "model/page.h"
#include "model/text_page.h"

using namespace tolvane::model;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string menu = ConvertGopherCode(text);
  FUZZ_CHECK(menu.size() >= 3 && menu.compare(menu.size() - 3, 3, ".\r\n") == 0);
  const TElementList twoSteps = ParseGopherCode(menu);
  // The rows the window shows: built as they arrive, in chunks of random sizes.
  const TPage page = fuzz::ArrivingPage(TPageKind::GopherText, text);
  const TElementList& onePass = page.Rows;
  FUZZ_CHECK(fuzz::SameRows(twoSteps, onePass));
  FUZZ_CHECK(fuzz::SameRows(GopherTextRows(text), onePass));

  // The rows as the rules describe them: each line up to the first "." alone, its first dot
  // dropped when it begins with "..", cut into pieces whose TABs become eight spaces.
  std::vector<std::string> expected;
  for (std::string_view line : fuzz::RowLines(text)) {
    if (line == ".") break;
    if (line.substr(0, 2) == "..") line.remove_prefix(1);
    for (std::string_view piece : fuzz::Pieces(line)) {
      std::string shown;
      for (char c : piece) shown += c == '\t' ? std::string(8, ' ') : std::string(1, c);
      expected.push_back(shown);
    }
  }
  FUZZ_CHECK(onePass.size() == expected.size());
  for (size_t i = 0; i < onePass.size(); ++i) {
    const TElement row = onePass[i];
    FUZZ_CHECK(row.ElementType == etInfo);
    FUZZ_CHECK(row.Top == static_cast<int64_t>(i) * RowHeight);
    FUZZ_CHECK(row.Text == expected[i]);
    FUZZ_CHECK(row.Fields.size() == 1 && row.Fields[0] == row.Text);
  }
  return 0;
}
