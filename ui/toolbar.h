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

  TAddressEdit& Address() const { return *edAddress_; }

 signals:
  // A click on a button; the window runs the button's command.
  void BackClicked();
  void ReloadClicked();
  void HomeClicked();
  void GoClicked();

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Draws the glyphs in the palette's colour for button text.
  void ColourGlyphs();

  TAddressEdit* edAddress_;
  QToolButton* sbBack_;
  QToolButton* sbReload_;
  QToolButton* sbHome_;
  QToolButton* sbGo_;
};
