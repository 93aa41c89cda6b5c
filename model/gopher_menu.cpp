#include "model/gopher_menu.h"

#include "model/row_kinds.h"
#include "model/split.h"

namespace tolvane::model {

bool AddMenuLine(TElementList& rows, std::string_view line) {
  if (line.empty()) {
    rows.AddBlankRow();
    return true;
  }
  if (line[0] == '.') return false;  // the end of the menu; this line makes no row
  // The row keeps the line behind its type character; text and fields are cut from it.
  rows.AddRow(ElementTypeOf(line[0]), line.substr(1));
  return true;
}

TElementList ParseGopherCode(std::shared_ptr<const std::string> menu) {
  const std::string_view text = *menu;
  TElementList rows(std::move(menu), TFieldRule::Tabs);
  rows.Reserve(CountLines(text), AlteredLineBytes(text));
  ForEachLine(text, [&](std::string_view line) { return AddMenuLine(rows, line); });
  return rows;
}

TElementList ParseGopherCode(std::string_view menu) {
  return ParseGopherCode(std::make_shared<const std::string>(menu));
}

}  // namespace tolvane::model
