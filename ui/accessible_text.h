// A plain text read piece by piece, as screen readers ask for it: the character, word, sentence or
// line at, before or after any offset (the end and past it included), and its attribute runs.
#pragma once

#include <QAccessibleInterface>
#include <QString>

// `text` as a sentence to be heard: with a full stop after it unless it ends in one already.
QString AsSentence(const QString& text);

// Characters [Start, End) of a text.
struct TTextPiece {
  int Start = 0;
  int End = 0;
};

// The piece of `kind` that holds `offset`. An offset before the start asks about the start, one at
// the end or past it about the end: no character there, but the text's last word, sentence or
// line. Only the neighbourhood of `offset` is looked at, so a long text costs no more.
TTextPiece TextPieceAt(const QString& text, QAccessible::TextBoundaryType kind, int offset);

// The reading part of an accessible text interface, for a text that has no attributes: its pieces
// come from TextPieceAt over text(0, characterCount()).
class TPlainAccessibleText : public QAccessibleTextInterface {
 public:
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType kind, int* startOffset,
                           int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType kind, int* startOffset,
                       int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType kind, int* startOffset,
                          int* endOffset) const override;
  // One run, over the whole text: readers join runs to read the text whole.
  QString attributes(int offset, int* startOffset, int* endOffset) const override;
};
