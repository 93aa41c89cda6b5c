#include "ui/row_text.h"

#include <QChar>
#include <QFontMetrics>
#include <QString>

#include "model/utf8.h"

using tolvane::model::Utf8Step;

namespace {

// Measured in pieces, so that text of zero-width marks is cut as late as text of letters.
constexpr size_t kPieceCharacters = 256;
// However narrow its characters, no row shows more than this many: enough for the widest screen
// in any script, and a bound on what shaping a hostile row can cost.
constexpr size_t kMaxCharacters = 2048;
// Text in the stream-safe form of Unicode never has more combining marks in a row; a longer run
// stacks on one letter and only costs time to shape.
constexpr int kMaxMarksInARow = 30;

bool IsMark(char32_t c) {
  if (c < 0x300) return false;
  const QChar::Category category = QChar::category(c);
  return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
         category == QChar::Mark_Enclosing;
}

// The end of the longest prefix of at most `count` characters from `from` that has no run of
// more than kMaxMarksInARow combining marks; `marks` carries the run over from earlier pieces.
size_t AdvanceWithoutMarkFlood(std::string_view text, size_t from, size_t count, int& marks) {
  size_t i = from;
  for (size_t n = 0; n < count && i < text.size(); ++n) {
    char32_t c;
    const size_t next = i + Utf8Step(text.substr(i), c);
    marks = IsMark(c) ? marks + 1 : 0;
    if (marks > kMaxMarksInARow) return i;
    i = next;
  }
  return i;
}

}  // namespace

std::string_view ShowablePrefix(std::string_view text, const QFontMetrics& metrics, int width) {
  size_t cut = 0;
  size_t characters = 0;
  int marks = 0;
  qint64 reached = 0;
  while (cut < text.size() && reached <= width && characters < kMaxCharacters) {
    const size_t end = AdvanceWithoutMarkFlood(text, cut, kPieceCharacters, marks);
    if (end == cut) break;
    reached += metrics.horizontalAdvance(
        QString::fromUtf8(text.data() + cut, static_cast<qsizetype>(end - cut)));
    characters += kPieceCharacters;
    cut = end;
    if (marks > kMaxMarksInARow) break;
  }
  return text.substr(0, cut);
}

std::string_view DrawableText(std::string_view text) {
  int marks = 0;
  return text.substr(0, AdvanceWithoutMarkFlood(text, 0, kMaxCharacters, marks));
}

int UnitsOfBytes(std::string_view text, size_t bytes) {
  int units = 0;
  for (size_t i = 0; i < bytes && i < text.size();) {
    char32_t c;
    i += Utf8Step(text.substr(i), c);
    units += c >= 0x10000 ? 2 : 1;
  }
  return units;
}

size_t BytesOfUnits(std::string_view text, int units) {
  size_t i = 0;
  for (int unit = 0; unit < units && i < text.size();) {
    char32_t c;
    i += Utf8Step(text.substr(i), c);
    unit += c >= 0x10000 ? 2 : 1;
  }
  return i;
}
