// The address field (edAddress). Entering it by keyboard leaves the text unselected, as the
// field's AutoSelect is off. It holds an address of up to kMaxAddressLength characters as typed
// or pasted, and any address that navigation shows, whole: what it holds is what Reload reads.
#pragma once

#include <QLineEdit>

class TAddressEdit : public QLineEdit {
  Q_OBJECT

 public:
  // 1 MiB: any text of up to 1 MiB of UTF-8 fits, as no character takes more room in UTF-16.
  static constexpr qsizetype kMaxAddressLength = 1 << 20;

  explicit TAddressEdit(const QString& homeAddress, QWidget* parent = nullptr);

 signals:
  // A typed, pasted or dropped text would have made the address `length` characters long, more
  // than the field holds; the field kept its text as it was.
  void TooLong(qsizetype length);

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  void Edited(const QString& text);
  void Refuse();

  // The text before the edit being looked at, and where the caret stood in it.
  QString accepted_;
  int acceptedCursor_ = 0;
  qsizetype refusedLength_ = 0;
};
