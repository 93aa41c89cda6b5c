// The About window (frmAbout): version, author, one sentence on the program and a link to its
// home page. Created hidden with the main window as its parent, shown modally from Help, About,
// and only hidden again when closed. The link only asks for its address to be opened: the main
// window, which owns the way to the desktop's web browser, answers OpenRequested.
#pragma once

#include <QDialog>
#include <string>

class QGroupBox;
class QLabel;
class QPushButton;

// The home page address as compiled in (an "http://" address).
std::string CompiledHomepageUrl();

// What the link label shows: the address with its scheme and the "//" after it taken off.
QString AddressWithoutScheme(const std::string& address);

class TfrmAbout : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kLeft = 498;
  static constexpr int kTop = 218;
  static constexpr int kClientWidth = 396;
  static constexpr int kClientHeight = 166;

  // Ties itself to `main` (stays in front of it).
  explicit TfrmAbout(QWidget& main, std::string homepageUrl = CompiledHomepageUrl());

  // Shows the window modally at its designed place and returns once it is closed.
  int ShowModal();

  QLabel* Image1;
  QPushButton* btnClose;
  QGroupBox* GroupBox1;
  QLabel* Label1;
  QLabel* lblVersion;
  QLabel* lblDescription;
  QLabel* Label5;
  QLabel* Label6;
  QLabel* Label2;
  QLabel* lblHomepageURL;

 signals:
  // A click on the link: `address` is the home page, to be opened in a web browser.
  void OpenRequested(const QString& address);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void btnCloseClick();
  void lblHomepageURLClick();

  const std::string homepageUrl_;
};
