#include "ui/status_bar_accessible.h"

#include <QFontMetrics>
#include <QStatusBar>
#include <algorithm>

namespace {

// About where QStatusBar starts drawing its message.
constexpr int kMessageLeft = 2;

}  // namespace

TStatusBarAccessible::TStatusBarAccessible(QStatusBar* bar)
    : QAccessibleWidget(bar, QAccessible::StatusBar) {}

void* TStatusBarAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QString TStatusBarAccessible::Message() const {
  return static_cast<QStatusBar*>(widget())->currentMessage();
}

void TStatusBarAccessible::selection(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = 0;
}

QString TStatusBarAccessible::text(int startOffset, int endOffset) const {
  const QString message = Message();
  if (endOffset < 0 || endOffset > message.size()) endOffset = static_cast<int>(message.size());
  startOffset = std::clamp(startOffset, 0, endOffset);
  return message.mid(startOffset, endOffset - startOffset);
}

int TStatusBarAccessible::characterCount() const {
  return static_cast<int>(Message().size());
}

QRect TStatusBarAccessible::characterRect(int offset) const {
  const QString message = Message();
  if (offset < 0 || offset >= message.size()) return {};
  const QWidget* bar = widget();
  const QFontMetrics metrics(bar->font());
  const int left = kMessageLeft + metrics.horizontalAdvance(message.left(offset));
  const QRect local(left, (bar->height() - metrics.height()) / 2,
                    metrics.horizontalAdvance(message.at(offset)), metrics.height());
  return QRect(bar->mapToGlobal(local.topLeft()), local.size());
}

int TStatusBarAccessible::offsetAtPoint(const QPoint& point) const {
  const QString message = Message();
  const QWidget* bar = widget();
  const QFontMetrics metrics(bar->font());
  const int x = bar->mapFromGlobal(point).x() - kMessageLeft;
  if (x < 0) return -1;
  for (int i = 0; i < message.size(); ++i)
    if (metrics.horizontalAdvance(message.left(i + 1)) > x) return i;
  return -1;
}

QString TStatusBarAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  *startOffset = offset;
  *endOffset = offset;
  return {};
}

void AccessibleStatusChanged(QStatusBar& bar, const QString& before, const QString& after) {
  if (!QAccessible::isActive() || before == after) return;
  QAccessibleTextUpdateEvent event(&bar, 0, before, after);
  QAccessible::updateAccessibility(&event);
}
