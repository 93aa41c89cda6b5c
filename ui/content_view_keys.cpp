// The content view's keyboard side: the current row, the keys that move and follow it, and the
// dotted frame that marks it while the view has the focus.
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <limits>

#include "ui/content_view.h"
#include "ui/content_view_accessible.h"
#include "ui/row_look.h"
#include "ui/row_scroll_bar.h"

using namespace tolvane::model;

void TContentView::SetCurrentRow(int64_t row) {
  SettleCurrentRow();
  const auto count = static_cast<int64_t>(rows_.size());
  if (count == 0) return;
  row = std::clamp<int64_t>(row, 0, count - 1);
  const int64_t whole = std::max<int64_t>(1, height() / RowHeight);
  if (row < bar_.Position())
    bar_.SetPosition(row);
  else if (row >= bar_.Position() + whole)
    bar_.SetPosition(row - whole + 1);
  const bool moved = row != current_;
  current_ = row;
  update();
  if (moved) AccessibleCurrentRowChanged(*this);
}

void TContentView::Activate(int64_t row) {
  if (row >= 0 && row < static_cast<int64_t>(rows_.size())) emit FollowRow(row);
}

QRect TContentView::RowBand(int64_t row) const {
  // Far rows are pushed to just past the edges; an int cannot hold every row's pixel offset.
  const int64_t y = std::clamp<int64_t>((row - bar_.Position()) * RowHeight, -2 * RowHeight,
                                        static_cast<int64_t>(height()) + RowHeight);
  return QRect(0, static_cast<int>(y), width(), RowHeight);
}

void TContentView::PageRefreshed() {
  ++page_;
  current_ = 0;
  settled_ = false;
  highlight_ = {};
  emit PageChanged();
  // Back sets the position after the refresh, so the current row is chosen once that is done.
  QMetaObject::invokeMethod(this, &TContentView::SettleCurrentRow, Qt::QueuedConnection);
}

void TContentView::SetHighlight(const TRowHighlight& highlight) {
  if (highlight.Row == highlight_.Row && highlight.Start == highlight_.Start &&
      highlight.Length == highlight_.Length)
    return;
  highlight_ = highlight;
  update();
}

void TContentView::SettleCurrentRow() {
  if (settled_) return;
  settled_ = true;
  const auto count = static_cast<int64_t>(rows_.size());
  current_ = count == 0 ? 0 : std::clamp<int64_t>(bar_.Position(), 0, count - 1);
  update();
  AccessiblePageShown(*this);
}

void TContentView::keyPressEvent(QKeyEvent* event) {
  SettleCurrentRow();
  const int64_t page = std::max<int64_t>(1, height() / RowHeight);
  int64_t row = current_;
  switch (event->key()) {
    case Qt::Key_Up:
      --row;
      break;
    case Qt::Key_Down:
      ++row;
      break;
    case Qt::Key_PageUp:
      row -= page;
      break;
    case Qt::Key_PageDown:
      row += page;
      break;
    case Qt::Key_Home:
      row = 0;
      break;
    case Qt::Key_End:
      row = std::numeric_limits<int64_t>::max();
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Activate(current_);
      return;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  SetCurrentRow(row);
}

void TContentView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
  // The view itself is announced after this handler; its row comes next.
  QMetaObject::invokeMethod(
      this,
      [this] {
        SettleCurrentRow();
        if (hasFocus()) AccessibleCurrentRowChanged(*this);
      },
      Qt::QueuedConnection);
}

void TContentView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void TContentView::PaintFocusMark(QPainter& painter) {
  if (!hasFocus() || !settled_ || rows_.empty()) return;
  const QRect band = RowBand(current_);
  if (!band.intersects(rect())) return;
  // Dotted, in the rows' own grey, along the band's edges where no icon or text is drawn.
  QPen pen(RowLook(etInfo).Color, 1, Qt::DotLine);
  pen.setCosmetic(true);
  painter.save();
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.drawRect(band.adjusted(1, 0, -2, -1));
  painter.restore();
}
