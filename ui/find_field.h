// The find bar's field: a line edit that leaves Alt+letter to the menus, and tells where its
// characters are drawn, for screen readers.
#pragma once

#include <QLineEdit>

class TFindField : public QLineEdit {
  Q_OBJECT

 public:
  explicit TFindField(QWidget* parent = nullptr);

  // Where character `offset` is drawn, in the field's coordinates; empty outside the text.
  QRect CharacterRect(int offset) const;
  // The character drawn at `point`, in the field's coordinates; -1 where there is none.
  int OffsetAt(QPoint point);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
