// The content view's selection: what the mouse and the keys select, and how it is drawn.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "nav/row_target.h"
#include "ui/content_view.h"
#include "ui/row_scroll_bar.h"
#include "ui/row_text.h"

using namespace tolvane::model;

namespace {

// While a drag holds the pointer outside the view, the view scrolls one row a tick, and a row
// more for every band of distance, up to a page a second or so.
constexpr int kDragScrollMs = 40;
constexpr int64_t kMostRowsPerTick = 4;

bool IsWordCharacter(QChar c) {
  return c.isLetterOrNumber() || c.isMark() || c == u'_';
}

}  // namespace

TTextSelection TContentView::Selection() const {
  return anchor_ < caret_ ? TTextSelection{anchor_, caret_} : TTextSelection{caret_, anchor_};
}

void TContentView::Select(TTextPoint anchor, TTextPoint caret) {
  const TTextSelection before = Selection();
  anchor_ = anchor;
  caret_ = caret;
  if (Selection() == before) return;
  update();
  emit SelectionChanged();
}

void TContentView::MakeSelection(TTextPoint from, TTextPoint to) {
  keyAnchorRow_ = -1;
  Select(from, to);
  emit SelectionMade();
}

void TContentView::SelectAll() {
  MakeSelection({0, 0}, {static_cast<int64_t>(rows_.size()), 0});
}

void TContentView::ClearSelection() {
  keyAnchorRow_ = -1;
  Select(caret_, caret_);
}

bool TContentView::LeadsSomewhere(int64_t row) const {
  const std::optional<TElement> found = rows_.At(row);
  return found && tolvane::nav::RowLeadsTo(*found) != tolvane::nav::TRowLead::Nowhere;
}

std::string_view TContentView::ShownText(const TElement& row) const {
  return ShowablePrefix(row.Text, QFontMetrics(font()), width() - kTextLeft);
}

TTextPoint TContentView::PointAt(QPointF point) const {
  const int64_t row = RowAt(static_cast<int64_t>(std::floor(point.y())));
  const auto count = static_cast<int64_t>(rows_.size());
  if (row < 0) return {0, 0};
  if (row >= count) return {count, 0};
  const TElement element = rows_[static_cast<size_t>(row)];
  const std::string_view shown = ShownText(element);
  if (shown.empty()) return {row, 0};
  // Between the characters nearest the pointer, as the text is laid out when drawn.
  QTextLayout layout(QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size())), font());
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  const int unit = line.xToCursor(point.x() - kTextLeft, QTextLine::CursorBetweenCharacters);
  return {row, BytesOfUnits(shown, unit)};
}

void TContentView::StartSelecting(QMouseEvent* event) {
  const TTextPoint point = PointAt(event->position());
  // The pressed row becomes current where that scrolls nothing (keys extend from it).
  const QRect band = RowBand(point.Row);
  if (point.Row < static_cast<int64_t>(rows_.size()) && band.top() >= 0 && band.bottom() < height())
    SetCurrentRow(point.Row);
  const bool third = doubleClicked_.isValid() &&
                     doubleClicked_.elapsed() < QApplication::doubleClickInterval() &&
                     (event->position() - doubleClickPoint_).manhattanLength() <=
                         QApplication::startDragDistance();
  doubleClicked_.invalidate();
  keyAnchorRow_ = -1;
  if (third) {
    // A triple click: the whole row, its line end included.
    if (point.Row < static_cast<int64_t>(rows_.size())) Select({point.Row, 0}, {point.Row + 1, 0});
    SelectionByMouseMade();
    return;
  }
  if (event->modifiers() & Qt::ShiftModifier)
    Select(anchor_, point);
  else
    Select(point, point);
  dragging_ = true;
  dragPoint_ = event->position();
}

void TContentView::DragTo(QPointF point) {
  dragPoint_ = point;
  const qreal y = std::clamp<qreal>(point.y(), 0, std::max(0, height() - 1));
  Select(anchor_, PointAt(QPointF(point.x(), y)));
  const bool outside = point.y() < 0 || point.y() >= height();
  if (outside && !dragScroll_.isActive()) {
    dragScroll_.start(kDragScrollMs);
  } else if (!outside) {
    dragScroll_.stop();
  }
}

void TContentView::ScrollWhileDragging() {
  if (!dragging_) {
    dragScroll_.stop();
    return;
  }
  const qreal y = dragPoint_.y();
  const qreal distance = y < 0 ? -y : y - height();
  const int64_t rows =
      std::min<int64_t>(1 + static_cast<int64_t>(distance) / RowHeight, kMostRowsPerTick);
  const int64_t position = bar_.Position() + (y < 0 ? -rows : rows);
  bar_.SetPosition(std::clamp<int64_t>(position, 0, std::max<int64_t>(0, bar_.UserLimit())));
  DragTo(dragPoint_);
}

void TContentView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragging_) return;
  dragging_ = false;
  dragScroll_.stop();
  SelectionByMouseMade();
}

void TContentView::SelectionByMouseMade() {
  // A plain click leaves the focus where it was; once something is selected the keys that act on
  // it (Esc, Shift with the arrows, Ctrl+A) reach the page.
  if (!Selection().Empty()) setFocus(Qt::MouseFocusReason);
  emit SelectionMade();
}

void TContentView::mouseDoubleClickEvent(QMouseEvent* event) {
  const int64_t row = RowAt(static_cast<int64_t>(std::floor(event->position().y())));
  // A second click on a row that leads somewhere is a second press, as it always was.
  if (event->button() != Qt::LeftButton || LeadsSomewhere(row)) return mousePressEvent(event);
  dragging_ = false;
  doubleClicked_.start();
  doubleClickPoint_ = event->position();
  const std::optional<TElement> element = rows_.At(row);
  if (!element) return;
  const std::string_view shown = ShownText(*element);
  const QString text = QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
  if (text.isEmpty()) {
    Select({row, 0}, {row, 0});
    return;
  }
  // The word under the pointer, or the run of blanks or the one sign there.
  const int at = std::min<int>(UnitsOfBytes(shown, PointAt(event->position()).Byte),
                               static_cast<int>(text.size()) - 1);
  int begin = at;
  int end = at + 1;
  const bool word = IsWordCharacter(text[at]);
  const bool blank = text[at].isSpace();
  auto same = [&](QChar c) { return word ? IsWordCharacter(c) : blank && c.isSpace(); };
  if (word || blank) {
    while (begin > 0 && same(text[begin - 1])) --begin;
    while (end < text.size() && same(text[end])) ++end;
  }
  Select({row, BytesOfUnits(shown, begin)}, {row, BytesOfUnits(shown, end)});
  SelectionByMouseMade();
}

bool TContentView::ExtendByKey(QKeyEvent* event, int64_t page) {
  if (!(event->modifiers() & Qt::ShiftModifier) || rows_.empty()) return false;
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
      row = static_cast<int64_t>(rows_.size()) - 1;
      break;
    default:
      return false;
  }
  // Whole rows from the row current when the first such key came to the row current now.
  if (keyAnchorRow_ < 0 || Selection().Empty()) keyAnchorRow_ = current_;
  SetCurrentRow(row);
  const int64_t low = std::min(keyAnchorRow_, current_);
  const int64_t high = std::max(keyAnchorRow_, current_);
  const int64_t anchor = keyAnchorRow_;
  if (current_ >= anchor)
    Select({low, 0}, {high + 1, 0});
  else
    Select({high + 1, 0}, {low, 0});
  keyAnchorRow_ = anchor;
  emit SelectionMade();
  return true;
}

void TContentView::PaintSelection(QPainter& painter, int64_t index, const TElement& row, int y,
                                  std::string_view shown, const QString& text, int top) {
  const TTextSelection selection = Selection();
  const QFontMetrics metrics(painter.font());
  const QPoint origin(kTextLeft, top + metrics.ascent());
  auto xOf = [&](size_t byte) {
    return kTextLeft + metrics.horizontalAdvance(text.left(UnitsOfBytes(shown, byte)));
  };
  const int left = index == selection.Start.Row ? xOf(selection.Start.Byte) : kTextLeft;
  int right;
  if (index == selection.End.Row)
    right = xOf(selection.End.Byte);
  else if (shown.size() < row.Text.size())
    right = width();  // the row goes on past the view
  else
    right = xOf(shown.size()) + metrics.horizontalAdvance(QChar(u' '));  // and its line end
  if (right <= left) {
    painter.drawText(origin, text);
    return;
  }
  // The marked part in the palette's highlight colours, the rest of the text as ever.
  const QRect marked(left, y, right - left, RowHeight);
  painter.fillRect(marked, palette().color(QPalette::Active, QPalette::Highlight));
  painter.save();
  painter.setClipRegion(QRegion(rect()) - QRegion(marked), Qt::IntersectClip);
  painter.drawText(origin, text);
  painter.restore();
  painter.save();
  painter.setClipRect(marked, Qt::IntersectClip);
  painter.setPen(palette().color(QPalette::Active, QPalette::HighlightedText));
  painter.drawText(origin, text);
  painter.restore();
}
