#include "ui/address_edit.h"

#include <QFocusEvent>

#include "ui/fixed_font.h"

TAddressEdit::TAddressEdit(const QString& homeAddress, QWidget* parent) : QLineEdit(parent) {
  setObjectName("edAddress");
  setFont(FixedFont("Fira Code", 23));
  setToolTip(QStringLiteral("Gopher hole address in the format \"gopher://hostname:port/path\"."));
  setPlaceholderText(homeAddress);
}

void TAddressEdit::focusInEvent(QFocusEvent* event) {
  const int caret = cursorPosition();
  QLineEdit::focusInEvent(event);
  // QLineEdit selects everything when tabbed into; keep the caret where it was instead.
  if (hasSelectedText()) setCursorPosition(caret);
}
