#include "ui/display_text.h"

#include <QList>
#include <algorithm>

#include "ui/row_text.h"

namespace {

bool Hidden(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

QString DisplayText(std::string_view utf8, int maxChars) {
  const size_t limit = static_cast<size_t>(std::max(maxChars, 0));
  // Only what can show is converted: a selector of megabytes costs nothing here.
  const size_t end = Utf8Advance(utf8, 0, limit);
  QString shown;
  for (char32_t c : QString::fromUtf8(utf8.data(), static_cast<qsizetype>(end)).toUcs4())
    shown += Hidden(c) ? QString(QChar(0xFFFD)) : QString::fromUcs4(&c, 1);
  if (end < utf8.size()) shown += QChar(0x2026);
  return shown;
}
