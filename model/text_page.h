// Gopher text documents and Spartan pages shown as plain rows wrapped at 80 bytes.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "model/elements.h"

namespace tolvane::model {

constexpr size_t WrapWidth = 80;

// A text document rewritten as a menu of info lines closed by ".", for ParseGopherCode.
std::string ConvertGopherCode(std::string_view text);

// A Spartan answer rewritten as wrapped plain lines, for ParseSpartanCode.
std::string ConvertSpartanCode(std::string_view answer);

// One etInfo row per line, without type characters or fields.
TElementList ParseSpartanCode(std::string_view lines);

// The rows that the two pipelines above end in, built in one pass without the text in between:
// GopherTextRows(t) equals ParseGopherCode(ConvertGopherCode(t)), and SpartanTextRows(t) equals
// ParseSpartanCode(ConvertSpartanCode(t)). The shared forms' rows view the text's own bytes
// wherever a piece is taken unchanged; the others copy the text first.
TElementList GopherTextRows(std::shared_ptr<const std::string> text);
TElementList GopherTextRows(std::string_view text);
TElementList SpartanTextRows(std::shared_ptr<const std::string> answer);
TElementList SpartanTextRows(std::string_view answer);

// One line's part of those (a line of ForEachLine). A text document's line "." adds no row and
// gives false: it ends the document. A Spartan page's rows end with one blank row more.
bool AddGopherTextLine(TElementList& rows, std::string_view line);
void AddSpartanLine(TElementList& rows, std::string_view line);

// The pieces that the rows of a text document (`gopher`) or a Spartan answer are cut from, as the
// answer holds them (TABs not expanded, CRs dropped), line by line from `from`, a line start:
// visit(piece, first), `first` for the first piece of a line. Once a visit returns false the walk
// stops at the end of that line. The empty text after the last line end is not visited: it is no
// line of the answer. Returns where the line after the last one visited begins (the text's size
// when the document or the answer is over).
size_t ForEachTextPiece(std::string_view text, size_t from, bool gopher,
                        const std::function<bool(std::string_view piece, bool first)>& visit);

}  // namespace tolvane::model
