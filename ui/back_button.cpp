#include "ui/back_button.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

TBackButton::TBackButton(QWidget& window, std::function<void()> back)
    : QObject(&window), window_(window), back_(std::move(back)) {
  // The application sees the press before the widget under the pointer, which may take every
  // button for itself (a text field does).
  qApp->installEventFilter(this);
}

bool TBackButton::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
      type != QEvent::MouseButtonRelease)
    return false;
  if (static_cast<QMouseEvent*>(event)->button() != Qt::BackButton) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != &window_) return false;
  // A quick second press comes as a double click: it goes back once more.
  if (type != QEvent::MouseButtonRelease) back_();
  return true;
}
