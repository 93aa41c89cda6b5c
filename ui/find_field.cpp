#include "ui/find_field.h"

#include <QKeyEvent>
#include <algorithm>

TFindField::TFindField(QWidget* parent) : QLineEdit(parent) {}

QRect TFindField::CharacterRect(int offset) const {
  const QString& shown = text();
  if (offset < 0 || offset >= shown.size()) return {};
  // The caret is the one drawn position the line edit tells; the rest is measured from it.
  const QFontMetrics metrics(font());
  const QRect caret = cursorRect();
  const int x = caret.center().x() + metrics.horizontalAdvance(shown.left(offset)) -
                metrics.horizontalAdvance(shown.left(cursorPosition()));
  return QRect(x, caret.top(), metrics.horizontalAdvance(shown.mid(offset, 1)), caret.height());
}

int TFindField::OffsetAt(QPoint point) {
  if (!rect().contains(point) || text().isEmpty()) return -1;
  return std::min(cursorPositionAt(point), static_cast<int>(text().size()) - 1);
}

void TFindField::keyPressEvent(QKeyEvent* event) {
  // Alt+letter is a menu's; a standard field types nothing for it.
  if (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier) && !event->text().isEmpty()) {
    event->ignore();
    return;
  }
  QLineEdit::keyPressEvent(event);
}
