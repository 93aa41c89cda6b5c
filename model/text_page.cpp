#include "model/text_page.h"

#include <cstring>

#include "model/split.h"

namespace {

enum class Flavour { Gopher, Spartan };

void AppendPiece(Flavour flavour, std::string_view piece, std::string& out) {
  if (flavour == Flavour::Spartan) {
    out.append(piece);
    return;
  }
  // TABs become eight spaces here, after the piece was measured, so a TAB counts as one byte.
  for (;;) {
    size_t tab = piece.find('\t');
    if (tab == std::string_view::npos) break;
    out.append(piece.substr(0, tab));
    out.append(8, ' ');
    piece.remove_prefix(tab + 1);
  }
  out.append(piece);
}

// Pieces of WrapWidth bytes, continued while the rest holds a byte above 32. The last such byte
// found is remembered, so a long run of blanks is scanned once, not once per piece.
void WrapLine(Flavour flavour, std::string_view line, std::string& out) {
  size_t pos = 0;
  size_t significant = 0;  // a byte above 32 at this index, when >= pos
  bool knowSignificant = false;
  for (;;) {
    size_t length = std::min(WrapWidth, line.size() - pos);
    if (flavour == Flavour::Gopher) out.push_back('i');
    AppendPiece(flavour, line.substr(pos, length), out);
    out.push_back('\n');
    pos += length;
    if (pos >= line.size()) return;
    if (!knowSignificant || significant < pos) {
      size_t i = pos;
      while (i < line.size() && IsBlankByte(line[i])) ++i;
      if (i == line.size()) return;  // Trim of the rest is empty
      significant = i;
      knowSignificant = true;
    }
  }
}

}  // namespace

std::string ConvertGopherCode(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32 + 16);
  ForEachLine(text, [&](std::string_view line) {
    if (line == ".") return false;
    if (line.size() >= 2 && line[0] == '.' && line[1] == '.') line.remove_prefix(1);
    WrapLine(Flavour::Gopher, line, out);
    return true;
  });
  out.append(".\r\n");
  return out;
}

std::string ConvertSpartanCode(std::string_view answer) {
  std::string out;
  out.reserve(answer.size() + answer.size() / 64 + 16);
  ForEachLine(answer, [&](std::string_view line) {
    WrapLine(Flavour::Spartan, line, out);
    return true;
  });
  return out;
}

TElementList ParseSpartanCode(std::string_view lines) {
  TElementList rows;
  rows.Reserve(CountLines(lines), lines.size(), 0);
  ForEachLine(lines, [&](std::string_view line) {
    if (line.empty())
      rows.AddBlankRow();
    else
      rows.AddRow(etInfo, rows.AddBytes(line), rows.FieldCount());
    return true;
  });
  return rows;
}
