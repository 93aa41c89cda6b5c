/*
 * Shows TFindField to screen readers as editable text, with each call reading or driving the field
 * through Field(). The methods match TFieldAccessible one for one, except offsetAtPoint. That one
 * works out the character under the point itself from the field's rect and cursorPositionAt.
 */
#include "ui/find_field_accessible.h"

#include <algorithm>

#include "ui/find_field.h"

TFindFieldAccessible::TFindFieldAccessible(TFindField* field)
    : QAccessibleWidget(field, QAccessible::EditableText) {}

TFindField* TFindFieldAccessible::Field() const {
  return static_cast<TFindField*>(widget());
}

void* TFindFieldAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (type == QAccessible::EditableTextInterface)
    return static_cast<QAccessibleEditableTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QString TFindFieldAccessible::text(QAccessible::Text kind) const {
  if (kind == QAccessible::Value) return Field()->text();
  return QAccessibleWidget::text(kind);
}

void TFindFieldAccessible::setText(QAccessible::Text kind, const QString& text) {
  if (kind != QAccessible::Value) return QAccessibleWidget::setText(kind, text);
  Field()->setText(text);
}

QAccessible::State TFindFieldAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.editable = true;
  state.selectableText = true;
  return state;
}

// There is only ever one selection, index 0. Any other index, or no selection, gives 0..0.
void TFindFieldAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  if (selectionIndex != 0 || !Field()->hasSelectedText()) return;
  *startOffset = Field()->selectionStart();
  *endOffset = *startOffset + Field()->selectionLength();
}

int TFindFieldAccessible::selectionCount() const {
  return Field()->hasSelectedText() ? 1 : 0;
}

void TFindFieldAccessible::addSelection(int startOffset, int endOffset) {
  setSelection(0, startOffset, endOffset);
}

void TFindFieldAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex == 0) Field()->deselect();
}

// The start and end become a start and a length, so 2..5 selects 3 characters from 2.
void TFindFieldAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex == 0) Field()->setSelection(startOffset, endOffset - startOffset);
}

int TFindFieldAccessible::cursorPosition() const {
  return Field()->cursorPosition();
}

void TFindFieldAccessible::setCursorPosition(int position) {
  Field()->setCursorPosition(position);
}

// For "hello", (3, -1) gives "lo", because the end falls back to 5. (7, 2) gives "", because the
// start is clamped to 2.
QString TFindFieldAccessible::text(int startOffset, int endOffset) const {
  const QString text = Field()->text();
  if (endOffset < 0 || endOffset > text.size()) endOffset = static_cast<int>(text.size());
  startOffset = std::clamp(startOffset, 0, endOffset);
  return text.mid(startOffset, endOffset - startOffset);
}

int TFindFieldAccessible::characterCount() const {
  return static_cast<int>(Field()->text().size());
}

QRect TFindFieldAccessible::characterRect(int offset) const {
  const QRect local = Field()->CharacterRect(offset);
  if (local.isEmpty()) return {};
  return QRect(Field()->mapToGlobal(local.topLeft()), local.size());
}

// A point past the last character makes cursorPositionAt return the text's length, which min
// brings back to the last character: in "abc" that is 3, which becomes 2.
int TFindFieldAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint local = Field()->mapFromGlobal(point);
  if (!Field()->rect().contains(local) || Field()->text().isEmpty()) return -1;
  return std::min(Field()->cursorPositionAt(local), characterCount() - 1);
}

void TFindFieldAccessible::scrollToSubstring(int startIndex, int endIndex) {
  Field()->setCursorPosition(endIndex);
  Field()->setCursorPosition(startIndex);
}

void TFindFieldAccessible::deleteText(int startOffset, int endOffset) {
  replaceText(startOffset, endOffset, QString());
}

void TFindFieldAccessible::insertText(int offset, const QString& text) {
  replaceText(offset, offset, text);
}

// Selecting the range first makes insert overwrite it. Deleting and inserting both pass through
// here.
void TFindFieldAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
  Field()->setSelection(startOffset, endOffset - startOffset);
  Field()->insert(text);
}
