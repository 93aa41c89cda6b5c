// The mouse's Back button (X11 button 8) goes Back wherever it is pressed in a window, as in
// desktop browsers, whichever of the window's widgets is under the pointer.
#pragma once

#include <QObject>
#include <functional>

class QWidget;

class TBackButton : public QObject {
 public:
  // Watches every widget of `window` (not its dialogs or menus); `back` runs on each press.
  TBackButton(QWidget& window, std::function<void()> back);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  std::function<void()> back_;
};
