#include "ui/fixed_font.h"

QFont FixedFont(const QString& family, int pixelSize) {
  QFont font(family);
  font.setPixelSize(pixelSize);
  font.setFixedPitch(true);
  font.setStyleHint(QFont::Monospace);
  // Latin text then goes straight from characters to glyphs, past the font's substitutions.
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}
