// A status bar as screen readers see it: its message is its text and its one visible child (a
// label, which readers' "read the status bar" command speaks), and a new message is told as a
// change of that text. A second, hidden child is a notification that readers speak as it
// appears: the window announces through it what a sighted user sees change at once.
#pragma once

#include <QAccessibleWidget>

#include "ui/accessible_text.h"

class QStatusBar;

class TStatusBarAccessible : public QAccessibleWidget, public TPlainAccessibleText {
 public:
  explicit TStatusBarAccessible(QStatusBar* bar);
  ~TStatusBarAccessible() override;

  void* interface_cast(QAccessible::InterfaceType type) override;
  int childCount() const override { return 2; }
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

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

  using QAccessibleWidget::text;

  // The notification child now says `text`, and readers are told that it appeared.
  void Announce(const QString& text);

 private:
  QString Message() const;

  QAccessible::Id message_;
  QAccessible::Id announcement_;
};

// Tells screen readers that the status bar now shows `after` in place of `before`.
void AccessibleStatusChanged(QStatusBar& bar, const QString& before, const QString& after);
// Has screen readers say `text` on their own, through the bar's notification.
void AnnounceOnStatusBar(QStatusBar& bar, const QString& text);
