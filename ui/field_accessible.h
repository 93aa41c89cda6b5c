// A text field of ours (TAddressEdit, TFindField) as screen readers see it: an editable text whose
// value is the field's text. Both fields speak QLineEdit's language and tell where their characters
// are drawn (CharacterRect, OffsetAt), so one interface serves them.
#pragma once

#include <QAccessibleWidget>
#include <QString>
#include <algorithm>

#include "ui/accessible_text.h"

// Each method reads or drives the wrapped field through Field(), so a screen reader gets the
// field's current text and selection on every call. TField must offer QLineEdit's members as well
// as CharacterRect and OffsetAt.
template <class TField>
class TFieldAccessible : public QAccessibleWidget,
                         public TPlainAccessibleText,
                         public QAccessibleEditableTextInterface {
 public:
  explicit TFieldAccessible(TField* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

  // One object carries both text interfaces. The static_cast shifts `this` to the matching base,
  // which a plain cast to void* would not do.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return Field()->text();
    return QAccessibleWidget::text(kind);
  }
  void setText(QAccessible::Text kind, const QString& text) override {
    if (kind != QAccessible::Value) return QAccessibleWidget::setText(kind, text);
    Field()->setText(text);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.selectableText = true;
    return state;
  }

  // A line edit has at most one selection, so only index 0 exists. Any other index, or no
  // selection at all, reports the empty range 0..0.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !Field()->hasSelectedText()) return;
    *startOffset = Field()->selectionStart();
    *endOffset = *startOffset + Field()->selectionLength();
  }
  int selectionCount() const override { return Field()->hasSelectedText() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) Field()->deselect();
  }
  // Qt passes a start and an end, but QLineEdit takes a start and a length, so the range 2..5
  // becomes setSelection(2, 3).
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex == 0) Field()->setSelection(startOffset, endOffset - startOffset);
  }
  int cursorPosition() const override { return Field()->cursorPosition(); }
  void setCursorPosition(int position) override { Field()->setCursorPosition(position); }
  // An end below 0 or past the text means the end of the text, and the start is clamped into
  // 0..end. For "hello", (3, -1) gives "lo" and (7, 2) gives "".
  QString text(int startOffset, int endOffset) const override {
    const QString text = Field()->text();
    if (endOffset < 0 || endOffset > text.size()) endOffset = static_cast<int>(text.size());
    startOffset = std::clamp(startOffset, 0, endOffset);
    return text.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Field()->text().size()); }
  // An empty rect means the offset lies outside the text, and it stays empty rather than being
  // moved into screen coordinates.
  QRect characterRect(int offset) const override {
    const QRect local = Field()->CharacterRect(offset);
    if (local.isEmpty()) return {};
    return QRect(Field()->mapToGlobal(local.topLeft()), local.size());
  }
  // The point arrives in screen coordinates, but the field answers in its own, with -1 where no
  // character is drawn.
  int offsetAtPoint(const QPoint& point) const override {
    return Field()->OffsetAt(Field()->mapFromGlobal(point));
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    // As QLineEdit: the caret through the end, then to the start.
    Field()->setCursorPosition(endIndex);
    Field()->setCursorPosition(startIndex);
  }

  void deleteText(int startOffset, int endOffset) override {
    replaceText(startOffset, endOffset, QString());
  }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  // The range is selected first so that insert overwrites it. deleteText passes an empty string
  // and insertText an empty range, so all three edits go through here.
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    Field()->setSelection(startOffset, endOffset - startOffset);
    Field()->insert(text);
  }

 private:
  // widget() is the TField given to the constructor, which is why the downcast holds.
  TField* Field() const { return static_cast<TField*>(widget()); }
};
