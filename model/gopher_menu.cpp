#include "model/gopher_menu.h"

#include "model/split.h"

TElementType ElementTypeOf(char typeCharacter) {
  switch (typeCharacter) {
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

TElementList ParseGopherCode(std::shared_ptr<const std::string> menu) {
  const std::string_view text = *menu;
  TElementList rows(std::move(menu), TFieldRule::Tabs);
  rows.Reserve(CountLines(text), AlteredLineBytes(text));
  ForEachLine(text, [&](std::string_view line) {
    if (line.empty()) {
      rows.AddBlankRow();
      return true;
    }
    if (line[0] == '.') return false;  // the end of the menu; this line makes no row
    // The row keeps the line behind its type character; text and fields are cut from it.
    rows.AddRow(ElementTypeOf(line[0]), line.substr(1));
    return true;
  });
  return rows;
}

TElementList ParseGopherCode(std::string_view menu) {
  return ParseGopherCode(std::make_shared<const std::string>(menu));
}
