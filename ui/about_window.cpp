#include "ui/about_window.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "tolvane_settings.h"
#include "ui/resources.h"

namespace {

constexpr int kPictureSize = 128;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QRect geometry,
                  Qt::Alignment horizontal = Qt::AlignLeft) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  // Plain text: rich text would fold the description's two spaces into one.
  label->setTextFormat(Qt::PlainText);
  label->setText(caption);
  // Labels draw their text from the top of their box.
  label->setAlignment(horizontal | Qt::AlignTop);
  label->setGeometry(geometry);
  return label;
}

}  // namespace

std::string CompiledHomepageUrl() {
  return kHomepageUrl;
}

QString AddressWithoutScheme(const std::string& address) {
  const size_t separator = address.find("://");
  return QString::fromUtf8(separator == std::string::npos ? address
                                                          : address.substr(separator + 3));
}

TfrmAbout::TfrmAbout(QWidget& main, std::string homepageUrl)
    : QDialog(&main, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      homepageUrl_(std::move(homepageUrl)) {
  InitResources();
  setObjectName("frmAbout");
  setWindowTitle("About");
  // Not centred over the main window: an explicit move keeps QDialog from placing it.
  move(kLeft, kTop);
  resize(kClientWidth, kClientHeight);

  // Created in the order of the design, which is also the focus order: Close first.
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(250, 8, 138, 120);
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1->setPixmap(RenderSvg(kAppIconPath, kPictureSize, kPictureSize, devicePixelRatioF()));

  btnClose = new QPushButton("Close", this);
  btnClose->setObjectName("btnClose");
  btnClose->setGeometry(314, 136, 75, 25);
  btnClose->setDefault(true);
  connect(btnClose, &QPushButton::clicked, this, &TfrmAbout::btnCloseClick);

  GroupBox1 = new QGroupBox("Info", this);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setGeometry(8, 8, 234, 120);
  // Its labels are placed from the top-left of the area inside the frame and title.
  const QPoint inside = GroupBox1->contentsRect().topLeft();
  auto at = [inside](int left, int top, int width, int height) {
    return QRect(inside + QPoint(left, top), QSize(width, height));
  };
  Label1 = MakeLabel(GroupBox1, "Label1", "Version:", at(8, 8, 49, 16));
  lblVersion = MakeLabel(GroupBox1, "lblVersion", "1.2", at(138, 8, 80, 13), Qt::AlignHCenter);
  lblDescription =
      MakeLabel(GroupBox1, "lblDescription",
                "Tolvane is a simple Gopher  browser for Windows 98, 2000, XP, 7 and macOS.",
                at(8, 48, 224, 45));
  lblDescription->setWordWrap(true);
  Label5 = MakeLabel(GroupBox1, "Label5", "Author:", at(8, 24, 44, 16));
  Label6 = MakeLabel(GroupBox1, "Label6", "Vardel", at(138, 24, 80, 16), Qt::AlignHCenter);

  Label2 = MakeLabel(this, "Label2", "For more info, visit", QRect(8, 142, 112, 16));
  lblHomepageURL = MakeLabel(this, "lblHomepageURL", AddressWithoutScheme(homepageUrl_),
                             QRect(127, 142, 170, 13));
  QFont linkFont = lblHomepageURL->font();
  linkFont.setUnderline(true);
  linkFont.setFixedPitch(false);
  lblHomepageURL->setFont(linkFont);
  QPalette linkPalette = lblHomepageURL->palette();
  linkPalette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xFF));
  lblHomepageURL->setPalette(linkPalette);
  lblHomepageURL->setCursor(Qt::PointingHandCursor);
  lblHomepageURL->installEventFilter(this);

  // Screen readers read a window as it opens by its loose labels, or by its description when it
  // has none. The labels in the group box are the box's, and so never read: the window's
  // description says it all, and the link's label labels the link.
  Label2->setBuddy(lblHomepageURL);
  setAccessibleDescription(QString("%1 %2. %3 %4. %5 %6 %7.")
                               .arg(Label1->text(), lblVersion->text(), Label5->text(),
                                    Label6->text(), lblDescription->text(), Label2->text(),
                                    lblHomepageURL->text()));
}

int TfrmAbout::ShowModal() {
  // Placed anew each time: some window managers hand a hidden window back moved down by their
  // title bar, so it would creep down the screen with every showing.
  move(kLeft, kTop);
  return exec();
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
  // A click is a left release over the label that the press began on (the label holds the
  // mouse from the press on).
  if (watched == lblHomepageURL && event->type() == QEvent::MouseButtonRelease) {
    const auto* release = static_cast<QMouseEvent*>(event);
    if (release->button() == Qt::LeftButton &&
        lblHomepageURL->rect().contains(release->position().toPoint()))
      lblHomepageURLClick();
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmAbout::btnCloseClick() {
  // Ends the modal showing as cancelled and hides the window; it is shown again next time.
  close();
}

void TfrmAbout::lblHomepageURLClick() {
  emit OpenRequested(QString::fromStdString(homepageUrl_));
}
