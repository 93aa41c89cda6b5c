#include "ui/display_text.h"

#include <QList>
#include <algorithm>

#include "model/utf8.h"

using tolvane::model::IsHiddenCharacter;

namespace {

constexpr char16_t kStandIn = 0xFFFD;
constexpr char16_t kEllipsis = 0x2026;
// No character takes more than 4 bytes, invalid ones included.
constexpr size_t kMaxBytesPerCharacter = 4;

}  // namespace

QString DisplayText(std::string_view utf8, int maxChars) {
  if (maxChars <= 0) return QString();
  // Only the start is decoded, enough for one character more than fits: a text of megabytes
  // costs no more than a short one.
  const size_t prefix =
      std::min(utf8.size(), (static_cast<size_t>(maxChars) + 1) * kMaxBytesPerCharacter);
  const QList<uint> characters =
      QString::fromUtf8(utf8.data(), static_cast<qsizetype>(prefix)).toUcs4();
  const bool cut = characters.size() > maxChars;
  const qsizetype keep = cut ? maxChars - 1 : characters.size();
  QString shown;
  shown.reserve(keep + 1);
  for (qsizetype i = 0; i < keep; ++i) {
    const char32_t c = characters[i];
    if (IsHiddenCharacter(c))
      shown += QChar(kStandIn);
    else
      shown += QString::fromUcs4(&c, 1);
  }
  if (cut) shown += QChar(kEllipsis);
  return shown;
}
