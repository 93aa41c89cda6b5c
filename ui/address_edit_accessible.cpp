/*
 * Answers screen readers' text and editable-text queries for the address field by passing each to
 * the field's own public methods, so the field alone holds the text, selection and caret. Offsets
 * are UTF-16 positions in the field's text. characterRect and offsetAtPoint convert between the
 * field's coordinates and the screen's. Every edit goes through setSelection then insert, so it
 * replaces text as typing does.
 */
#include "ui/address_edit_accessible.h"

#include <algorithm>

#include "ui/address_edit.h"

TAddressEditAccessible::TAddressEditAccessible(TAddressEdit* field)
    : QAccessibleWidget(field, QAccessible::EditableText) {}

TAddressEdit* TAddressEditAccessible::Field() const {
  return static_cast<TAddressEdit*>(widget());
}

// The text and editable-text interfaces are this object's own bases; any other type falls back to
// the widget's default.
void* TAddressEditAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (type == QAccessible::EditableTextInterface)
    return static_cast<QAccessibleEditableTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QString TAddressEditAccessible::text(QAccessible::Text kind) const {
  // The Value of the field is the whole address; every other kind is answered by the widget.
  if (kind == QAccessible::Value) return Field()->text();
  return QAccessibleWidget::text(kind);
}

void TAddressEditAccessible::setText(QAccessible::Text kind, const QString& text) {
  if (kind != QAccessible::Value) return QAccessibleWidget::setText(kind, text);
  Field()->setText(text);
}

QAccessible::State TAddressEditAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.editable = true;
  state.selectableText = true;
  return state;
}

// Only selection 0 exists. Without a selection, or for any other index, both offsets stay 0.
void TAddressEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  if (selectionIndex != 0 || !Field()->hasSelectedText()) return;
  *startOffset = Field()->selectionStart();
  *endOffset = *startOffset + Field()->selectionLength();
}

int TAddressEditAccessible::selectionCount() const {
  return Field()->hasSelectedText() ? 1 : 0;
}

void TAddressEditAccessible::addSelection(int startOffset, int endOffset) {
  setSelection(0, startOffset, endOffset);
}

void TAddressEditAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex == 0) Field()->deselect();
}

void TAddressEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex == 0) Field()->setSelection(startOffset, endOffset - startOffset);
}

int TAddressEditAccessible::cursorPosition() const {
  return Field()->cursorPosition();
}

void TAddressEditAccessible::setCursorPosition(int position) {
  Field()->setCursorPosition(position);
}

QString TAddressEditAccessible::text(int startOffset, int endOffset) const {
  const QString& text = Field()->text();
  // An end out of range, -1 included, means the text's end. A start past it gives an empty string.
  // For example, text(3, -1) on a 10-character text returns characters 3 to 9.
  if (endOffset < 0 || endOffset > text.size()) endOffset = static_cast<int>(text.size());
  startOffset = std::clamp(startOffset, 0, endOffset);
  return text.mid(startOffset, endOffset - startOffset);
}

int TAddressEditAccessible::characterCount() const {
  return static_cast<int>(Field()->text().size());
}

QRect TAddressEditAccessible::characterRect(int offset) const {
  const QRect local = Field()->CharacterRect(offset);
  // An empty rectangle means the character is out of view, so it is returned empty rather than
  // moved to the screen.
  if (local.isEmpty()) return {};
  return QRect(Field()->mapToGlobal(local.topLeft()), local.size());
}

int TAddressEditAccessible::offsetAtPoint(const QPoint& point) const {
  return Field()->OffsetAt(Field()->mapFromGlobal(point));
}

void TAddressEditAccessible::scrollToSubstring(int startIndex, int endIndex) {
  // As QLineEdit: the caret through the end, then to the start.
  Field()->setCursorPosition(endIndex);
  Field()->setCursorPosition(startIndex);
}

void TAddressEditAccessible::deleteText(int startOffset, int endOffset) {
  replaceText(startOffset, endOffset, QString());
}

void TAddressEditAccessible::insertText(int offset, const QString& text) {
  replaceText(offset, offset, text);
}

void TAddressEditAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
  // endOffset - startOffset becomes the length, so deleteText passes an empty text and insertText
  // passes an empty range at `offset`.
  Field()->setSelection(startOffset, endOffset - startOffset);
  Field()->insert(text);
}
