// The content view (pbContents): paints the rows in view, shows the hand over rows that can be
// followed, and scrolls with the wheel. A press on a row that leads somewhere asks the window to
// follow it; anywhere else the mouse selects text (a drag by characters, a double click a word, a
// triple click a row, Shift+click extends). The keyboard reaches it by Tab: Up, Down, Page Up,
// Page Down, Home and End move a current row, with Shift they select whole rows, Return follows
// the current row, Ctrl+A selects the page and Esc clears the selection; screen readers see the
// rows as a list (content_view_accessible.h).
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "model/elements.h"
#include "model/page_text.h"
#include "ui/row_icons.h"

class TRowScrollBar;

// Selected text: from Start to End, not included (Start == End: nothing).
struct TTextSelection {
  tolvane::model::TTextPoint Start;
  tolvane::model::TTextPoint End;
  bool Empty() const { return Start == End; }
  bool operator==(const TTextSelection&) const = default;
};

// Characters of one row marked behind its text: a match of the find bar.
struct TRowHighlight {
  int64_t Row = -1;  // none
  int Start = 0;     // in UTF-16 units of the row's drawn text
  int Length = 0;
};

class TContentView : public QWidget {
  Q_OBJECT

 public:
  // Where a row's icon and text begin, and the left edge of the text's clipping rectangle.
  static constexpr int kIconLeft = 15;
  static constexpr int kTextRectLeft = 24;
  static constexpr int kTextLeft = 50;

  TContentView(const tolvane::model::TElementList& rows, TRowScrollBar& bar,
               QWidget* parent = nullptr);

  // The row under a point `y` pixels below the view's top edge (maybe outside the rows).
  int64_t RowAt(int64_t y) const;

  // The handlers, taking what the events carry.
  void pbContentsMouseMove(int64_t y);
  void pbContentsMouseWheel(int wheelDelta);

  const tolvane::model::TElementList& Rows() const { return rows_; }
  // Counts the pages shown, so that an old page's rows can be told from the new page's.
  uint64_t Page() const { return page_; }
  // The keyboard's row, marked while the view has the focus.
  int64_t CurrentRow() const { return current_; }
  // Makes `row` current (clamped to the rows) and scrolls the view until it shows whole.
  void SetCurrentRow(int64_t row);
  // Follows `row` as a left click on it would.
  void Activate(int64_t row);
  // The band of row `row` in the view's coordinates, by index as hit-testing goes.
  QRect RowBand(int64_t row) const;
  // Every page refresh ends here.
  void PageRefreshed();

  // Marks characters of a row (the row -1 marks none); a new page clears the mark.
  void SetHighlight(const TRowHighlight& highlight);
  const TRowHighlight& Highlight() const { return highlight_; }
  // The selection, ordered; a new page clears it. The caret is the end that was moved last.
  TTextSelection Selection() const;
  tolvane::model::TTextPoint Caret() const { return caret_; }
  // Selects from `anchor` to `caret` (either may come first), with the caret where the pointer or
  // the keys extend it.
  void Select(tolvane::model::TTextPoint anchor, tolvane::model::TTextPoint caret);
  // Selects as a user does, done at once: the selection is also made the primary selection.
  void MakeSelection(tolvane::model::TTextPoint from, tolvane::model::TTextPoint to);
  void SelectAll();
  void ClearSelection();
  // The place in the text under a point of the view.
  tolvane::model::TTextPoint PointAt(QPointF point) const;

  // The tooltip of a row: where it leads, or empty for none.
  void SetRowTip(std::function<QString(int64_t row)> tip) { rowTip_ = std::move(tip); }

 signals:
  // A left press, Return or a screen reader asks to follow a row (a press may name one outside
  // the page).
  void FollowRow(qint64 row);
  // A new page is on show.
  void PageChanged();
  // The selection changed; SelectionMade once a drag or a key has made it (for the X11 primary
  // selection).
  void SelectionChanged();
  void SelectionMade();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void PaintRow(QPainter& painter, int64_t index, const tolvane::model::TElement& row, int y);
  void PaintFocusMark(QPainter& painter);
  void SettleCurrentRow();
  // The selection's side: content_view_selection.cpp.
  bool LeadsSomewhere(int64_t row) const;
  void StartSelecting(QMouseEvent* event);
  void DragTo(QPointF point);
  void ScrollWhileDragging();
  void SelectionByMouseMade();
  bool ExtendByKey(QKeyEvent* event, int64_t page);
  std::string_view ShownText(const tolvane::model::TElement& row) const;
  void PaintSelection(QPainter& painter, int64_t index, const tolvane::model::TElement& row, int y,
                      std::string_view shown, const QString& text, int top);

  // The browser's rows (TBrowser::Elements): the browser replaces them under the view at each
  // page refresh, which ends in PageRefreshed.
  const tolvane::model::TElementList& rows_;
  TRowScrollBar& bar_;
  TRowIcons icons_;
  // Wheel movement not yet worth a whole step of 120, from devices that report finer steps.
  int wheelRest_ = 0;
  uint64_t page_ = 0;
  int64_t current_ = 0;
  // False from a page refresh until the current row has been put at the top row in view.
  bool settled_ = true;
  TRowHighlight highlight_;
  std::function<QString(int64_t)> rowTip_;
  tolvane::model::TTextPoint anchor_;
  tolvane::model::TTextPoint caret_;
  // A drag with the left button is selecting; the pointer where it was last seen.
  bool dragging_ = false;
  QPointF dragPoint_;
  // Scrolls at a steady pace while a drag holds the pointer above or below the view.
  QTimer dragScroll_;
  // The last double click, so that a third click soon after selects the row.
  QElapsedTimer doubleClicked_;
  QPointF doubleClickPoint_;
  // The row that Shift with Up, Down and the like select from, or -1 before such a key.
  int64_t keyAnchorRow_ = -1;
};
