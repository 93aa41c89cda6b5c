#include "ui/row_scroll_bar.h"

#include <QSignalBlocker>
#include <algorithm>
#include <limits>

namespace {

int ToInt(int64_t value) {
  return static_cast<int>(
      std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

TRowScrollBar::TRowScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
  setObjectName("sbScroll");
  setAccessibleName("Scroll");
  setFocusPolicy(Qt::StrongFocus);
  // Every user action goes through OnAction, which computes the new Position itself.
  connect(this, &QAbstractSlider::actionTriggered, this, &TRowScrollBar::OnAction);
  ShowState();
}

void TRowScrollBar::SetParams(int64_t position, int64_t max, int64_t pageSize) {
  const int64_t old = position_;
  max_ = max;
  pageSize_ = std::max<int64_t>(pageSize, 0);
  position_ = std::clamp(position, Min(), std::max(Min(), max_));
  ShowState();
  if (position_ != old) emit Change();
}

void TRowScrollBar::OnAction(int action) {
  int64_t target = position_;
  switch (action) {
    case SliderSingleStepAdd:
      target = position_ + SmallChange();
      break;
    case SliderSingleStepSub:
      target = position_ - SmallChange();
      break;
    case SliderPageStepAdd:
      target = position_ + LargeChange();
      break;
    case SliderPageStepSub:
      target = position_ - LargeChange();
      break;
    case SliderToMinimum:
      target = Min();
      break;
    case SliderToMaximum:
      target = max_;
      break;
    case SliderMove:
      target = sliderPosition();
      break;
    default:
      return;
  }
  target = std::max(std::min(target, UserLimit()), Min());
  // Showing the new state moves Qt's slider position too, which Qt then takes as the value.
  SetPosition(target);
}

void TRowScrollBar::ShowState() {
  // The thumb covers PageSize of the Max + 1 positions, as the browser's bar draws it. A Position
  // beyond the user's limit (set by Back) shows the thumb at the end.
  const QSignalBlocker blocker(this);
  const int64_t top = std::max(Min(), std::min(max_, UserLimit()));
  setRange(0, ToInt(top));
  setPageStep(ToInt(pageSize_));
  setSingleStep(1);
  setValue(ToInt(std::min(position_, top)));
}
