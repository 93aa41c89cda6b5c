#include "model/gopher_menu.h"

#include <algorithm>
#include <cstring>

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

TElementList ParseGopherCode(std::string_view menu) {
  TElementList rows;
  const size_t lineCount = CountLines(menu);
  const size_t tabCount = static_cast<size_t>(std::count(menu.begin(), menu.end(), '\t'));
  rows.Reserve(lineCount, menu.size(), lineCount + tabCount);

  ForEachLine(menu, [&](std::string_view line) {
    if (line.empty()) {
      rows.AddBlankRow();
      return true;
    }
    if (line[0] == '.') return false;  // the end of the menu; this line makes no row
    const size_t firstField = rows.FieldCount();
    const size_t start = rows.BufferSize();
    rows.Buffer().append(line.substr(1));
    // Fields are cut from the copy, so their offsets point into the list's own buffer.
    const char* data = rows.Buffer().data();
    const size_t end = rows.BufferSize();
    size_t fieldStart = start;
    TSpan text{start, 0};
    for (;;) {
      const void* tab = std::memchr(data + fieldStart, '\t', end - fieldStart);
      if (!tab) break;
      size_t tabPos = static_cast<size_t>(static_cast<const char*>(tab) - data);
      rows.AddField({fieldStart, tabPos - fieldStart});
      if (fieldStart == start) text.Length = tabPos - start;
      fieldStart = tabPos + 1;
    }
    rows.AddField({fieldStart, end - fieldStart});
    if (fieldStart == start) text.Length = end - start;
    rows.AddRow(ElementTypeOf(line[0]), text, firstField);
    return true;
  });
  return rows;
}
