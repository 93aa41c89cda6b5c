#include "ui/content_view.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/content_view_accessible.h"
#include "ui/fixed_font.h"
#include "ui/row_look.h"
#include "ui/row_scroll_bar.h"
#include "ui/row_text.h"

using namespace tolvane::model;

namespace {

constexpr int kWheelStep = 120;
const QColor kHighlight(0xFF, 0xD8, 0x4D);

}  // namespace

TContentView::TContentView(const TElementList& rows, TRowScrollBar& bar, QWidget* parent)
    : QWidget(parent), rows_(rows), bar_(bar) {
  setObjectName("pbContents");
  setAccessibleName("Page contents");
  // By Tab only: a click leaves the focus where it was.
  setFocusPolicy(Qt::TabFocus);
  setFont(FixedFont(kPageFontFamily, 16));
  setMouseTracking(true);
  // The view paints every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(&dragScroll_, &QTimer::timeout, this, &TContentView::ScrollWhileDragging);
  connect(this, &TContentView::SelectionMade, this, [this] { AccessibleSelectionChanged(*this); });
}

int64_t TContentView::RowAt(int64_t y) const {
  // Truncates toward zero: up to 23 pixels above the view still lands on the top row.
  return (bar_.Position() * RowHeight + y) / RowHeight;
}

void TContentView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Rows read left to right from x 50 even where the application is laid out right to left; a
  // reordering mark in a row then reaches no further than that row's own text.
  painter.setLayoutDirection(Qt::LeftToRight);
  painter.fillRect(rect(), Qt::white);

  const int64_t position = bar_.Position();
  const int64_t highest = static_cast<int64_t>(rows_.size()) - 1;
  const int64_t first = std::min(std::max<int64_t>(position - 1, 0), highest);
  const int64_t last = std::min(std::max<int64_t>(position + height() / RowHeight, 0), highest);
  if (first < 0 || last < 0 || last < first) return;
  const TTextSelection selection = Selection();

  for (int64_t i = first; i <= last; ++i) {
    const TElement row = rows_[static_cast<size_t>(i)];
    int64_t y = row.Top - position * RowHeight;
    // A blank row's band stays white, unless a selection runs through its line end.
    if (row.Top == BlankRowTop && !selection.Empty() && i >= selection.Start.Row &&
        i < selection.End.Row)
      y = (i - position) * RowHeight;
    // A band wholly outside the view shows nothing (a blank row's band lies above it).
    if (y + RowHeight <= 0 || y >= height()) continue;
    PaintRow(painter, i, row, static_cast<int>(y));
  }
  PaintFocusMark(painter);
}

void TContentView::PaintRow(QPainter& painter, int64_t index, const TElement& row, int y) {
  const TRowLook look = RowLook(row.ElementType);
  QFont font = this->font();
  font.setUnderline(look.Underline);
  painter.setFont(font);
  painter.setPen(look.Color);

  if (look.Icon != TRowIcon::None) icons_.Draw(painter, kIconLeft, y, look.Icon);

  const QFontMetrics metrics(font);
  const std::string_view shown = ShowablePrefix(row.Text, metrics, width() - kTextLeft);
  const QString text = QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
  const int lineHeight = metrics.height();
  const int top = y + (RowHeight - lineHeight) / 2;
  painter.save();
  painter.setClipRect(QRect(kTextRectLeft, y, width() - kTextRectLeft, RowHeight));
  // An opaque ground under the text alone; the rest of the band stays as it is.
  painter.fillRect(QRect(kTextLeft, top, metrics.horizontalAdvance(text), lineHeight), Qt::white);
  if (index == highlight_.Row && highlight_.Start < text.size()) {
    const int left = kTextLeft + metrics.horizontalAdvance(text.left(highlight_.Start));
    const int width = metrics.horizontalAdvance(text.mid(highlight_.Start, highlight_.Length));
    painter.fillRect(QRect(left, top, width, lineHeight), kHighlight);
  }
  const TTextSelection selection = Selection();
  if (!selection.Empty() && index >= selection.Start.Row && index <= selection.End.Row)
    PaintSelection(painter, index, row, y, shown, text, top);
  else
    painter.drawText(QPoint(kTextLeft, top + metrics.ascent()), text);
  painter.restore();
}

bool TContentView::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const int64_t row = RowAt(help->pos().y());
  const QString tip = rowTip_ && rows_.At(row) ? rowTip_(row) : QString();
  if (tip.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    // Shown until the pointer leaves the row's band.
    QToolTip::showText(help->globalPos(), tip, this, RowBand(row));
  }
  return true;
}

void TContentView::mousePressEvent(QMouseEvent* event) {
  // Only the left button acts. A row that leads somewhere is followed at the press, so a
  // selection never starts there; anywhere else the press starts one.
  if (event->button() != Qt::LeftButton) return;
  const int64_t row = RowAt(static_cast<int64_t>(std::floor(event->position().y())));
  if (LeadsSomewhere(row))
    emit FollowRow(row);
  else
    StartSelecting(event);
}

void TContentView::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ && (event->buttons() & Qt::LeftButton)) DragTo(event->position());
  pbContentsMouseMove(static_cast<int64_t>(std::floor(event->position().y())));
}

void TContentView::pbContentsMouseMove(int64_t y) {
  const int64_t row = RowAt(y);
  const std::optional<TElement> found = rows_.At(row);
  const bool hand = found && ShowsHand(*found);
  setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TContentView::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) {
    event->ignore();
    return;
  }
  // Fine-grained devices (touchpads) report parts of a notch: gather them into whole notches.
  if ((delta > 0) != (wheelRest_ > 0)) wheelRest_ = 0;
  wheelRest_ += delta;
  const int whole = wheelRest_ / kWheelStep * kWheelStep;
  wheelRest_ -= whole;
  if (whole != 0) pbContentsMouseWheel(whole);
  event->accept();
}

void TContentView::pbContentsMouseWheel(int wheelDelta) {
  const int64_t steps = wheelDelta / kWheelStep;
  bar_.SetPosition(bar_.Position() - steps);
  // Stop where the bar's own scrolling stops.
  if (bar_.Position() > bar_.UserLimit()) bar_.SetPosition(bar_.UserLimit());
}

// The content view's keyboard side: the current row, the keys that move and follow it, and the
// dotted frame that marks it while the view has the focus.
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
  if (rows_.At(row)) emit FollowRow(row);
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
  anchor_ = caret_ = {};
  dragging_ = false;
  dragScroll_.stop();
  emit PageChanged();
  // Back sets the position after the refresh (TBrowser::GoBack), so the current row is chosen
  // once that is done.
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
  if (ExtendByKey(event, page)) return;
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
    case Qt::Key_Escape:
      if (Selection().Empty()) {
        QWidget::keyPressEvent(event);
      } else {
        ClearSelection();
        emit SelectionMade();
      }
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
