#include "ui/address_edit.h"

#include <QFocusEvent>
#include <algorithm>
#include <limits>

#include "ui/fixed_font.h"

TAddressEdit::TAddressEdit(const QString& homeAddress, QWidget* parent) : QLineEdit(parent) {
  setObjectName("edAddress");
  setAccessibleName("Address");
  setFont(FixedFont("Fira Code", 23));
  setToolTip(QStringLiteral("Gopher hole address in the format \"gopher://hostname:port/path\"."));
  setPlaceholderText(homeAddress);
  // QLineEdit's own limit cuts silently, whatever the text's source; the field sets its own.
  setMaxLength(std::numeric_limits<int>::max());
  // textEdited comes before textChanged, so accepted_ still holds the text before the edit.
  connect(this, &QLineEdit::textEdited, this, &TAddressEdit::Edited);
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (refusedLength_ == 0) accepted_ = text;
  });
  connect(this, &QLineEdit::cursorPositionChanged, this, [this](int, int position) {
    if (refusedLength_ == 0) acceptedCursor_ = position;
  });
}

void TAddressEdit::focusInEvent(QFocusEvent* event) {
  const int caret = cursorPosition();
  QLineEdit::focusInEvent(event);
  // QLineEdit selects everything when tabbed into; keep the caret where it was instead.
  if (hasSelectedText()) setCursorPosition(caret);
}

void TAddressEdit::Edited(const QString& text) {
  // An edit that shortens a text navigation put here is always welcome.
  if (text.size() <= kMaxAddressLength || text.size() <= accepted_.size()) return;
  if (refusedLength_ != 0) return;
  refusedLength_ = text.size();
  // The field is in the middle of its change here; it is put back once that is over.
  QMetaObject::invokeMethod(this, &TAddressEdit::Refuse, Qt::QueuedConnection);
}

void TAddressEdit::Refuse() {
  const qsizetype length = refusedLength_;
  setText(accepted_);
  setCursorPosition(std::min(acceptedCursor_, static_cast<int>(accepted_.size())));
  refusedLength_ = 0;
  acceptedCursor_ = cursorPosition();
  emit TooLong(length);
}
