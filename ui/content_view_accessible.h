// The content view as screen readers and automation see it: a list whose items are the page's
// rows, followed by whatever widget shows over them (the progress of a request). Pages run to
// millions of rows, so a row's interface is made only when asked for, and only the most recently
// asked ones are kept.
#pragma once

#include <QAccessibleWidget>
#include <cstdint>
#include <deque>
#include <unordered_map>

class TContentView;

class TContentViewAccessible : public QAccessibleWidget {
 public:
  static constexpr size_t kMaxRowInterfaces = 4096;

  explicit TContentViewAccessible(TContentView* view);
  ~TContentViewAccessible() override;

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;

  // The interface of row `row` of the page on show, made if need be; null outside the rows.
  QAccessibleInterface* Row(int64_t row) const;
  // How many row interfaces are kept now.
  size_t KeptRows() const { return ids_.size(); }

 private:
  TContentView* View() const;
  int RowCount() const;
  // The widgets on show over the rows.
  QList<QWidget*> Overlays() const;
  void Forget() const;

  // Row -> interface id, for the page numbered page_, and the rows in the order they were made.
  mutable std::unordered_map<int64_t, QAccessible::Id> ids_;
  mutable std::deque<int64_t> made_;
  mutable uint64_t page_ = 0;
};

// Tells screen readers that the view shows a new page: its current row is announced.
void AccessiblePageShown(TContentView& view);
// Tells screen readers which row is current: as the focused row while the view has the focus,
// else as the list's selected row.
void AccessibleCurrentRowChanged(TContentView& view);

// The selection as readers see it: whether row `row` has selected text (or its line end), the
// selected part of its accessible text (false for none), the caret's offset in it, and
// selecting part of it as a reader asks.
bool RowSelected(const TContentView& view, int64_t row);
bool RowTextSelection(const TContentView& view, int64_t row, int* start, int* end);
int RowCaret(const TContentView& view, int64_t row);
void SelectRowText(TContentView& view, int64_t row, int start, int end);
// Tells readers that the selection changed, at the row that holds the caret.
void AccessibleSelectionChanged(TContentView& view);

// What a row of this kind is, in words.
QString RowKindName(int32_t kind);
