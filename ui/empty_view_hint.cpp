#include "ui/empty_view_hint.h"

#include <QEvent>
#include <algorithm>

namespace {

// Grey that keeps a contrast of 5.7:1 on the view's white ground.
constexpr QRgb kHintColour = 0x636363;

}  // namespace

TEmptyViewHint::TEmptyViewHint(QWidget& view) : QLabel(kText, &view) {
  setObjectName("lbEmptyHint");
  setAlignment(Qt::AlignCenter);
  setWordWrap(true);
  // Clicks, the wheel and the pointer's moves still reach the view beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, QColor(kHintColour));
  setPalette(colours);
  hide();
  view.installEventFilter(this);
  Place();
}

bool TEmptyViewHint::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Resize) Place();
  return QLabel::eventFilter(watched, event);
}

void TEmptyViewHint::Place() {
  const QWidget& view = *parentWidget();
  const int margin = 16;
  const int width = std::max(0, view.width() - 2 * margin);
  const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
  setGeometry(margin, std::max(0, (view.height() - height) / 2), width, height);
}
