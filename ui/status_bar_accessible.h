// A status bar as screen readers see it: its message is its text, and a new message is told as
// a change of that text.
#pragma once

#include <QAccessibleWidget>

class QStatusBar;

class TStatusBarAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TStatusBarAccessible(QStatusBar* bar);

  void* interface_cast(QAccessible::InterfaceType type) override;

  // Read only, without a caret or a selection.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

  using QAccessibleWidget::text;

 private:
  QString Message() const;
};

// Tells screen readers that the status bar now shows `after` in place of `before`.
void AccessibleStatusChanged(QStatusBar& bar, const QString& before, const QString& after);
