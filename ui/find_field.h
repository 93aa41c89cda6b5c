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

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
