// The address field (TAddressEdit) as screen readers see it: an editable text whose value is the
// address.
#pragma once

#include <QAccessibleWidget>

#include "ui/accessible_text.h"

class TAddressEdit;

// interface_cast hands out the text and editable-text interfaces from these bases;
// TPlainAccessibleText serves the plain text queries.
class TAddressEditAccessible : public QAccessibleWidget,
                               public TPlainAccessibleText,
                               public QAccessibleEditableTextInterface {
 public:
  // Gives the field the EditableText role, so screen readers treat it as editable text.
  explicit TAddressEditAccessible(TAddressEdit* field);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QString text(QAccessible::Text kind) const override;
  void setText(QAccessible::Text kind, const QString& text) override;
  QAccessible::State state() const override;

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;

  void deleteText(int startOffset, int endOffset) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int startOffset, int endOffset, const QString& text) override;

 private:
  // The watched widget as the address field. The cast holds because the constructor only takes a
  // TAddressEdit.
  TAddressEdit* Field() const;
};
