/*
 * Gives a status bar an accessible face with two children that are no widgets: a static-text label
 * for the current message, and a hidden notification whose text Announce sets. Each part holds the
 * bar through a QPointer, so it turns invalid instead of dangling once the bar is gone. The face
 * registers both parts when built and deletes them when destroyed. The message is also exposed
 * through the text interface, with offsets measured in the bar's font.
 */
#include "ui/status_bar_accessible.h"

#include <QFontMetrics>
#include <QPointer>
#include <QStatusBar>
#include <QWindow>
#include <algorithm>

namespace {

// About where QStatusBar starts drawing its message.
constexpr int kMessageLeft = 2;

// A child of the status bar that is no widget: the message as a label, or the notification.
class TStatusPartAccessible : public QAccessibleInterface {
 public:
  TStatusPartAccessible(QStatusBar* bar, QAccessible::Role role) : bar_(bar), role_(role) {}

  // The notification's text, set by Announce; the label reads the bar's current message instead.
  QString Said;

  bool isValid() const override { return bar_; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return bar_ ? QAccessible::queryAccessibleInterface(bar_) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessible::Role role() const override { return role_; }
  void setText(QAccessible::Text, const QString&) override {}

  // Only the Name text is answered; every other kind is empty.
  QString text(QAccessible::Text t) const override {
    if (!bar_ || t != QAccessible::Name) return {};
    return role_ == QAccessible::Notification ? Said : bar_->currentMessage();
  }

  QRect rect() const override {
    // The notification and an empty message have no area; the label spans the drawn message, cut
    // off at the bar's right edge.
    if (!bar_ || role_ == QAccessible::Notification || bar_->currentMessage().isEmpty()) return {};
    const QFontMetrics metrics(bar_->font());
    const QRect local(
        kMessageLeft, 0,
        std::min(bar_->width() - kMessageLeft, metrics.horizontalAdvance(bar_->currentMessage())),
        bar_->height());
    return QRect(bar_->mapToGlobal(local.topLeft()), local.size());
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!bar_) {
      state.invalid = true;
      return state;
    }
    // The notification is heard, never seen.
    state.invisible = role_ == QAccessible::Notification || !bar_->isVisible() ||
                      bar_->currentMessage().isEmpty();
    state.readOnly = true;
    return state;
  }

 private:
  QPointer<QStatusBar> bar_;
  QAccessible::Role role_;
};

}  // namespace

// Each registered part gets an id kept here, and child and indexOfChild look the parts up through
// these ids.
TStatusBarAccessible::TStatusBarAccessible(QStatusBar* bar)
    : QAccessibleWidget(bar, QAccessible::StatusBar),
      message_(QAccessible::registerAccessibleInterface(
          new TStatusPartAccessible(bar, QAccessible::StaticText))),
      announcement_(QAccessible::registerAccessibleInterface(
          new TStatusPartAccessible(bar, QAccessible::Notification))) {}

TStatusBarAccessible::~TStatusBarAccessible() {
  QAccessible::deleteAccessibleInterface(message_);
  QAccessible::deleteAccessibleInterface(announcement_);
}

// Answering TextInterface with the TPlainAccessibleText base lets readers query the message
// through text, characterCount and the offset methods.
void* TStatusBarAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* TStatusBarAccessible::child(int index) const {
  if (index == 0) return QAccessible::accessibleInterface(message_);
  if (index == 1) return QAccessible::accessibleInterface(announcement_);
  return nullptr;
}

int TStatusBarAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (child && child == QAccessible::accessibleInterface(message_)) return 0;
  if (child && child == QAccessible::accessibleInterface(announcement_)) return 1;
  return -1;
}

// Only the label can be hit, and its rect is empty while the message is empty, so then no point
// hits anything.
QAccessibleInterface* TStatusBarAccessible::childAt(int x, int y) const {
  QAccessibleInterface* message = child(0);
  return message && message->rect().contains(x, y) ? message : nullptr;
}

// Said is set even when no reader is active, so a reader asking later gets the current text; the
// ObjectShow event is what makes readers speak it.
void TStatusBarAccessible::Announce(const QString& text) {
  auto* part = static_cast<TStatusPartAccessible*>(child(1));
  part->Said = text;
  if (!QAccessible::isActive()) return;
  QAccessibleEvent shown(part, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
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
  // An end below zero or past the message means its end, and the start is then clamped into
  // 0..end; (5, -1) on "abc" gives start 3 and an empty result.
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
  // The box starts at the message's left plus the width of the text before the character, is one
  // line tall, and is centred vertically in the bar.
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
  // The first character whose prefix is wider than x lies under the point; a point left of the
  // message or past its end gives -1.
  for (int i = 0; i < message.size(); ++i)
    if (metrics.horizontalAdvance(message.left(i + 1)) > x) return i;
  return -1;
}

void AccessibleStatusChanged(QStatusBar& bar, const QString& before, const QString& after) {
  // Nothing is sent without an active reader or a real change; the event carries the whole old and
  // new text at offset 0.
  if (!QAccessible::isActive() || before == after) return;
  QAccessibleTextUpdateEvent event(&bar, 0, before, after);
  QAccessible::updateAccessibility(&event);
}

void AnnounceOnStatusBar(QStatusBar& bar, const QString& text) {
  // Only a bar whose accessible interface is a TStatusBarAccessible can announce; for any other
  // bar the call does nothing.
  if (auto* face = dynamic_cast<TStatusBarAccessible*>(QAccessible::queryAccessibleInterface(&bar)))
    face->Announce(text);
}
