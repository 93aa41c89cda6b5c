#include "model/text_page.h"

#include <algorithm>
#include <cstring>

#include "model/huge_pages.h"
#include "model/split.h"

namespace tolvane::model {

namespace {

// Appends a piece of a Gopher text document. TABs become eight spaces only now, after the piece
// was measured, so a TAB counts as one byte of the 80.
void AppendExpanded(std::string_view piece, std::string& out) {
  const size_t tabs = CountByte(piece, '\t');
  if (tabs == 0) {
    out.append(piece);
    return;
  }
  const size_t at = out.size();
  out.resize(at + piece.size() + 7 * tabs);
  char* write = out.data() + at;
  for (;;) {
    const void* tab = std::memchr(piece.data(), '\t', piece.size());
    const size_t run =
        tab ? static_cast<size_t>(static_cast<const char*>(tab) - piece.data()) : piece.size();
    std::memcpy(write, piece.data(), run);
    write += run;
    if (!tab) return;
    std::memset(write, ' ', 8);
    write += 8;
    piece.remove_prefix(run + 1);
  }
}

// Pieces of WrapWidth bytes, continued while the rest holds a byte above 32. The last such byte
// found is remembered, so a long run of blanks is scanned once, not once per piece.
template <typename Emit>
void WrapLine(std::string_view line, Emit& emit) {
  size_t pos = 0;
  size_t significant = 0;  // a byte above 32 at this index, when >= pos
  bool knowSignificant = false;
  for (;;) {
    const size_t length = std::min(WrapWidth, line.size() - pos);
    emit(line.substr(pos, length));
    pos += length;
    if (pos >= line.size()) return;
    if (!knowSignificant || significant < pos) {
      size_t i = pos;
      while (i < line.size() && IsBlankByte(line[i])) ++i;
      if (i == line.size()) return;  // the rest is blank
      significant = i;
      knowSignificant = true;
    }
  }
}

// The pieces of one line of a Gopher text document: it ends at a line ".", and ".." loses a dot.
template <typename Emit>
bool GopherLinePieces(std::string_view line, Emit&& emit) {
  if (line == ".") return false;
  if (line.size() >= 2 && line[0] == '.' && line[1] == '.') line.remove_prefix(1);
  WrapLine(line, emit);
  return true;
}

template <typename Emit>
void ForEachGopherPiece(std::string_view text, Emit&& emit) {
  ForEachLine(text, [&](std::string_view line) { return GopherLinePieces(line, emit); });
}

// The pieces of a Spartan answer: every line, header included.
template <typename Emit>
void ForEachSpartanPiece(std::string_view text, Emit&& emit) {
  ForEachLine(text, [&](std::string_view line) {
    WrapLine(line, emit);
    return true;
  });
}

void AddGopherTextPiece(TElementList& rows, std::string_view piece) {
  if (piece.find('\t') == std::string_view::npos) {
    rows.AddRow(etInfo, piece);
    return;
  }
  const size_t at = rows.OwnBytes().size();
  AppendExpanded(piece, rows.OwnBytes());
  rows.AddOwnRow(etInfo, at);
}

void AddSpartanPiece(TElementList& rows, std::string_view piece) {
  if (piece.empty())
    rows.AddBlankRow();
  else
    rows.AddRow(etInfo, piece);
}

// An upper bound for the usual text, so that one allocation holds the output.
size_t PieceEstimate(std::string_view text) {
  return CountLines(text) + text.size() / WrapWidth;
}

}  // namespace

std::string ConvertGopherCode(std::string_view text) {
  std::string out;
  ReserveLarge(out, text.size() + 7 * CountByte(text, '\t') + 2 * PieceEstimate(text) + 16);
  ForEachGopherPiece(text, [&](std::string_view piece) {
    out.push_back('i');
    AppendExpanded(piece, out);
    out.push_back('\n');
  });
  out.append(".\r\n");
  return out;
}

std::string ConvertSpartanCode(std::string_view answer) {
  std::string out;
  ReserveLarge(out, answer.size() + PieceEstimate(answer) + 16);
  ForEachSpartanPiece(answer, [&](std::string_view piece) {
    out.append(piece);
    out.push_back('\n');
  });
  return out;
}

TElementList ParseSpartanCode(std::string_view lines) {
  auto bytes = std::make_shared<const std::string>(lines);
  const std::string_view text = *bytes;
  TElementList rows(std::move(bytes), TFieldRule::None);
  rows.Reserve(CountLines(text));
  ForEachLine(text, [&](std::string_view line) {
    if (line.empty())
      rows.AddBlankRow();
    else
      rows.AddRow(etInfo, line);
    return true;
  });
  return rows;
}

TElementList GopherTextRows(std::shared_ptr<const std::string> bytes) {
  const std::string_view text = *bytes;
  TElementList rows(std::move(bytes), TFieldRule::Text);  // an info line's one field is its text
  const size_t tabs = CountByte(text, '\t');
  rows.Reserve(PieceEstimate(text), tabs ? text.size() + 7 * tabs : AlteredLineBytes(text));
  ForEachGopherPiece(text, [&](std::string_view piece) { AddGopherTextPiece(rows, piece); });
  return rows;
}

TElementList GopherTextRows(std::string_view text) {
  return GopherTextRows(std::make_shared<const std::string>(text));
}

TElementList SpartanTextRows(std::shared_ptr<const std::string> bytes) {
  const std::string_view answer = *bytes;
  TElementList rows(std::move(bytes), TFieldRule::None);
  rows.Reserve(PieceEstimate(answer) + 1, AlteredLineBytes(answer));
  ForEachSpartanPiece(answer, [&](std::string_view piece) { AddSpartanPiece(rows, piece); });
  rows.AddBlankRow();  // from the empty text after the last piece's line end
  return rows;
}

bool AddGopherTextLine(TElementList& rows, std::string_view line) {
  return GopherLinePieces(line, [&](std::string_view piece) { AddGopherTextPiece(rows, piece); });
}

void AddSpartanLine(TElementList& rows, std::string_view line) {
  auto add = [&](std::string_view piece) { AddSpartanPiece(rows, piece); };
  WrapLine(line, add);
}

TElementList SpartanTextRows(std::string_view answer) {
  return SpartanTextRows(std::make_shared<const std::string>(answer));
}

size_t ForEachTextPiece(std::string_view text, size_t from, bool gopher,
                        const std::function<bool(std::string_view piece, bool first)>& visit) {
  const std::string_view rest = text.substr(std::min(from, text.size()));
  size_t next = text.size();
  size_t start = 0;
  ForEachLineOf(rest, true, [&](std::string_view line, size_t after) {
    // Only the empty text after the last line end begins at the very end.
    if (start == rest.size()) return false;
    bool first = true;
    bool more = true;
    auto emit = [&](std::string_view piece) {
      more = visit(piece, first) && more;
      first = false;
    };
    if (gopher ? !GopherLinePieces(line, emit) : (WrapLine(line, emit), false)) {
      next = text.size();  // the line "." ends the document
      return false;
    }
    start = after;
    next = text.size() - rest.size() + after;
    return more;
  });
  return next;
}

}  // namespace tolvane::model
