// The toolbar (plToolbar): Back, Reload and Home at the left, the address field stretching to
// Go, which keeps 4 pixels from the right edge.
#pragma once

#include <QWidget>

class QToolButton;
class TAddressEdit;

class TToolbar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 40;

  TToolbar(const QString& homeAddress, QWidget* parent = nullptr);

  TAddressEdit* edAddress;
  QToolButton* sbBack;
  QToolButton* sbReload;
  QToolButton* sbHome;
  QToolButton* sbGo;

 protected:
  void resizeEvent(QResizeEvent* event) override;
};
