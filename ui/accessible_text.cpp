/*
 * Splits a plain text into the pieces screen readers ask for. TextPieceAt clamps the offset and
 * handles whole text, the end position and lines itself. It hands words, sentences and characters
 * to a QTextBoundaryFinder. TPlainAccessibleText answers the before, at and after queries from it
 * by asking again one character beyond the current piece's edges.
 */
#include "ui/accessible_text.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace {

// Where a piece of `kind` may start, at a boundary the finder stands on.
bool StartsPiece(const QTextBoundaryFinder& finder, QAccessible::TextBoundaryType kind) {
  // Every boundary starts a piece, except for words: there only a boundary marked as an item's
  // start counts. So a word piece runs up to the next word's start and keeps its trailing space,
  // as in "ab " within "ab cd".
  return kind != QAccessible::WordBoundary ||
         finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem);
}

QTextBoundaryFinder::BoundaryType FinderType(QAccessible::TextBoundaryType kind) {
  switch (kind) {
    case QAccessible::WordBoundary:
      return QTextBoundaryFinder::Word;
    case QAccessible::SentenceBoundary:
      return QTextBoundaryFinder::Sentence;
    default:
      // Characters, and any kind not listed, fall back to grapheme clusters, so a base letter and
      // its combining marks stay one piece.
      return QTextBoundaryFinder::Grapheme;
  }
}

// The line (or paragraph) that holds character `at`: a line ends after its line feed.
TTextPiece LineAt(const QString& text, int at) {
  const int length = static_cast<int>(text.size());
  // For "ab\ncd" at 3, the previous line feed is at 2 and there is none after, giving [3,5). At 1
  // there is none before and one at 2, giving [0,3), line feed included.
  const int before = at > 0 ? static_cast<int>(text.lastIndexOf(u'\n', at - 1)) : -1;
  const int after = static_cast<int>(text.indexOf(u'\n', at));
  return {before + 1, after < 0 ? length : after + 1};
}

// The piece of a finder's kind that holds character `at` (0 <= at < length). The finder's steps
// always move on, and each loop ends at the text's start or end at the latest.
TTextPiece FoundPieceAt(const QString& text, QAccessible::TextBoundaryType kind, int at) {
  const int length = static_cast<int>(text.size());
  QTextBoundaryFinder finder(FinderType(kind), text);
  TTextPiece piece{0, length};
  finder.setPosition(at);
  // If at is itself a piece start, the piece begins there. Otherwise the loop steps back to the
  // nearest qualifying boundary.
  if (finder.isAtBoundary() && StartsPiece(finder, kind)) {
    piece.Start = at;
  } else {
    // The loop stops before position 0 (p > 0), so Start keeps its preset 0, which is always a
    // start.
    for (qsizetype p = finder.toPreviousBoundary(); p > 0; p = finder.toPreviousBoundary())
      if (StartsPiece(finder, kind)) {
        piece.Start = static_cast<int>(p);
        break;
      }
  }
  finder.setPosition(at);
  // Forward the same way, but stopping short of the text's end, so End stays at the length when no
  // later start exists. For words in "ab cd" at 1: start 0, next start 3, piece [0,3).
  for (qsizetype p = finder.toNextBoundary(); p > 0 && p < length; p = finder.toNextBoundary())
    if (StartsPiece(finder, kind)) {
      piece.End = static_cast<int>(p);
      break;
    }
  return piece;
}

QString Cut(const QString& text, TTextPiece piece, int* startOffset, int* endOffset) {
  *startOffset = piece.Start;
  *endOffset = piece.End;
  return text.mid(piece.Start, piece.End - piece.Start);
}

}  // namespace

QString AsSentence(const QString& text) {
  // The colon counts as an ending too, so a label such as "Author:" gets no full stop.
  static const QString kEnds = QStringLiteral(".!?:");
  // Empty text stays empty rather than becoming a lone full stop.
  if (text.isEmpty() || kEnds.contains(text.back())) return text;
  return text + u'.';
}

TTextPiece TextPieceAt(const QString& text, QAccessible::TextBoundaryType kind, int offset) {
  const int length = static_cast<int>(text.size());
  // Offsets below 0 or past the end are pulled into [0, length] first.
  offset = std::clamp(offset, 0, length);
  if (kind == QAccessible::NoBoundary) return {0, length};
  // No character at the end; the last word, sentence or line reaches it.
  if (offset == length && (kind == QAccessible::CharBoundary || length == 0))
    return {length, length};
  // An offset at the end is moved onto the last character for words, sentences and lines. For
  // example, words in "ab cd" at offset 5 give [3,5), "cd". An empty text never reaches here, so
  // length - 1 is not negative.
  const int at = std::min(offset, length - 1);
  if (kind == QAccessible::LineBoundary || kind == QAccessible::ParagraphBoundary)
    return LineAt(text, at);
  return FoundPieceAt(text, kind, at);
}

QString TPlainAccessibleText::textBeforeOffset(int offset, QAccessible::TextBoundaryType kind,
                                               int* startOffset, int* endOffset) const {
  const QString text = this->text(0, characterCount());
  const TTextPiece here = TextPieceAt(text, kind, offset);
  // A piece starting at 0 has nothing before it, so the answer is an empty piece at 0.
  if (here.Start == 0) return Cut(text, {0, 0}, startOffset, endOffset);
  // The character just before this piece belongs to the previous piece, so asking about it finds
  // that piece whole.
  return Cut(text, TextPieceAt(text, kind, here.Start - 1), startOffset, endOffset);
}

QString TPlainAccessibleText::textAtOffset(int offset, QAccessible::TextBoundaryType kind,
                                           int* startOffset, int* endOffset) const {
  const QString text = this->text(0, characterCount());
  return Cut(text, TextPieceAt(text, kind, offset), startOffset, endOffset);
}

QString TPlainAccessibleText::textAfterOffset(int offset, QAccessible::TextBoundaryType kind,
                                              int* startOffset, int* endOffset) const {
  // The same text as textAtOffset, read whole so boundaries are found against the full string.
  const QString text = this->text(0, characterCount());
  const int length = static_cast<int>(text.size());
  const TTextPiece here = TextPieceAt(text, kind, offset);
  // A piece reaching the end has nothing after it, so the answer is an empty piece at the end.
  // Otherwise it is the piece holding the first character past this one.
  if (here.End >= length) return Cut(text, {length, length}, startOffset, endOffset);
  return Cut(text, TextPieceAt(text, kind, here.End), startOffset, endOffset);
}

// The offset is ignored: every offset gets the same single run.
QString TPlainAccessibleText::attributes(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = characterCount();
  return {};
}
