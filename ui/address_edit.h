// The address field (edAddress). Entering it by keyboard leaves the text unselected, as the
// field's AutoSelect is off.
#pragma once

#include <QLineEdit>

class TAddressEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TAddressEdit(const QString& homeAddress, QWidget* parent = nullptr);

 protected:
  void focusInEvent(QFocusEvent* event) override;
};
