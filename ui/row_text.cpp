#include "ui/row_text.h"

#include <QFontMetrics>
#include <QString>
#include <cstdint>

namespace {

// Measured in pieces, so that text of zero-width marks is cut as late as text of letters.
constexpr size_t kPieceCharacters = 256;
// However narrow its characters, no row text beyond this many bytes is measured or drawn.
constexpr size_t kMaxBytes = 64 * 1024;

bool IsContinuation(char byte) {
  return (static_cast<uint8_t>(byte) & 0xC0) == 0x80;
}

}  // namespace

size_t Utf8Advance(std::string_view text, size_t from, size_t count) {
  size_t i = from;
  for (size_t n = 0; n < count && i < text.size(); ++n) {
    ++i;
    for (int k = 0; k < 3 && i < text.size() && IsContinuation(text[i]); ++k) ++i;
  }
  return i;
}

std::string_view ShowablePrefix(std::string_view text, const QFontMetrics& metrics, int width) {
  size_t cut = 0;
  qint64 reached = 0;
  while (cut < text.size() && reached <= width && cut < kMaxBytes) {
    const size_t end = Utf8Advance(text, cut, kPieceCharacters);
    reached += metrics.horizontalAdvance(
        QString::fromUtf8(text.data() + cut, static_cast<qsizetype>(end - cut)));
    cut = end;
  }
  return text.substr(0, cut);
}
