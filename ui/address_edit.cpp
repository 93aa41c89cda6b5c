#include "ui/address_edit.h"

#include <QFocusEvent>

TAddressEdit::TAddressEdit(const QString& homeAddress, QWidget* parent) : QLineEdit(parent) {
  setObjectName("edAddress");
  QFont font("Fira Code");
  font.setPixelSize(23);
  font.setFixedPitch(true);
  font.setStyleHint(QFont::Monospace);
  setFont(font);
  setToolTip(QStringLiteral("Gopher hole address in the format \"gopher://hostname:port/path\"."));
  setPlaceholderText(homeAddress);
}

void TAddressEdit::focusInEvent(QFocusEvent* event) {
  const int caret = cursorPosition();
  QLineEdit::focusInEvent(event);
  // QLineEdit selects everything when tabbed into; keep the caret where it was instead.
  if (hasSelectedText()) setCursorPosition(caret);
}
