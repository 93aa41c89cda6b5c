// The content view (pbContents): paints the rows in view, shows the hand over rows that can be
// followed, and scrolls with the wheel. What a press does is left to the window. The keyboard
// reaches it by Tab: Up, Down, Page Up, Page Down, Home and End move a current row and Return
// follows it; screen readers see the rows as a list (content_view_accessible.h).
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "model/elements.h"
#include "ui/row_icons.h"

class TRowScrollBar;

// Characters of one row marked behind its text: a match of the find bar.
struct TRowHighlight {
  int64_t Row = -1;  // none
  int Start = 0;     // in UTF-16 units of the row's drawn text
  int Length = 0;
};

class TContentView : public QWidget {
  Q_OBJECT

 public:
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
  // The tooltip of a row: where it leads, or empty for none.
  void SetRowTip(std::function<QString(int64_t row)> tip) { rowTip_ = std::move(tip); }

 signals:
  // A left press, Return or a screen reader asks to follow a row (a press may name one outside
  // the page).
  void FollowRow(qint64 row);
  // A new page is on show.
  void PageChanged();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void PaintRow(QPainter& painter, int64_t index, const tolvane::model::TElement& row, int y);
  void PaintFocusMark(QPainter& painter);
  void SettleCurrentRow();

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
};
