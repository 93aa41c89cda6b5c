// The About window over the real main window: its place, components and captions, the link to the
// home page, the keys that close it, and that it comes back unchanged.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <functional>

#include "tests/ui/ui_harness.h"
#include "tolvane_settings.h"
#include "ui/about_window.h"

using namespace tolvane::nav;

namespace {

// The caption as the description label should show it, with two spaces after "Gopher";
// DescriptionKeepsItsTwoSpaces checks that the label draws both rather than folding them into one.
const QString kDescription =
    "Tolvane is a simple Gopher  browser for Windows 98, 2000, XP, 7 and macOS.";

// A started main window on a loopback home, and its About window.
struct TWindowWithAbout {
  // Declared before Window, so the site is built first and destroyed last, and it outlives the
  // window that sends requests to its port.
  TSite Site;
  std::unique_ptr<TTestMain> Window;
  // A QPointer turns null if the dialog is deleted, which is how the tests tell a dialog that was
  // closed and hidden from one that was freed.
  QPointer<TfrmAbout> About;

  // The home address defaults to the compiled one; LinkShowsTheAddressWithoutItsScheme passes
  // others to see what the link label makes of them.
  explicit TWindowWithAbout(std::string homepageUrl = CompiledHomepageUrl()) {
    // The home page is one menu row, Docs, ended by the lone full stop line.
    Site.Set("", MenuLine('1', {"Docs", "/docs"}) + ".\r\n");
    Window = std::make_unique<TTestMain>(TBrowserSettings{TSite::Host(), TSite::Host()}, nullptr,
                                         std::move(homepageUrl));
    // Requests for port 70 go to the loopback site's own port instead.
    Window->PortMap[70] = Site.Port();
    // If showing and starting fails, Window is dropped and About stays null, so each test's first
    // QVERIFY(withAbout.About) fails before anything reaches into a missing window.
    if (!ShowAndStart(*Window)) Window.reset();
    // The main window's own, made with it.
    if (Window) About = &Window->About();
  }

  // Opens the About window from the Help menu and runs `during` while it is up; whatever is
  // still showing afterwards is closed, so that a failure cannot leave the test waiting.
  // False if the window never came up.
  bool ShowAbout(const std::function<void()>& during) {
    // Stays false unless the timer's callback saw the dialog exposed and active.
    bool ran = false;
    // The zero-interval timer fires from the event loop that runs while the modal dialog is up; it
    // must be started before trigger, because ran is read only once trigger returns, which happens
    // after the dialog closes.
    QTimer now;
    now.setSingleShot(true);
    QObject::connect(&now, &QTimer::timeout, [&] {
      // Acted on once it is up and has the keyboard, as a user would. A desktop's window
      // manager activates the new window; the offscreen platform leaves that to the program.
      ran = About && QTest::qWaitForWindowExposed(About);
      if (ran) {
        About->activateWindow();
        // qWaitFor polls up to its default timeout; a dialog that never becomes active skips
        // `during`.
        ran = QTest::qWaitFor([&] { return About && About->isActiveWindow(); });
      }
      if (ran) during();
      // reject hides the dialog and sets its result to Rejected, which ends the modal loop and
      // lets trigger return even when `during` failed or did not close it.
      if (About && About->isVisible()) About->reject();
    });
    now.start(0);
    Window->findChild<QAction*>("miAbout")->trigger();
    return ran;
  }

  // Searches the dialog's descendants only, so the dialog itself is never found by its own name;
  // null when nothing of that name and type exists.
  template <class T = QWidget>
  T* Part(const QString& name) {
    return About->findChild<T*>(name);
  }
};

// A click on Home that comes the way the window system's clicks come, through the main window's
// native window, so that a modal window can hold it back.
void ClickHome(TTestMain& window) {
  // Clicking the button widget directly would not pass through the main window; sending the click
  // to its QWindow at the button's centre lets the application hold it back while a modal dialog
  // is up.
  auto* home = window.findChild<QToolButton*>("sbHome");
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                    home->mapTo(&window, home->rect().center()));
}

// The inside of the group box is where its labels are placed from.
QRect PlacedRect(TfrmAbout& about, QWidget& part) {
  // Child geometry is relative to the parent widget; for labels inside GroupBox1 the top-left of
  // the box's contents is subtracted, so a label at 9,24 in a box whose contents began at 1,16
  // would read 8,8.
  QRect rect = part.geometry();
  if (part.parentWidget() == about.GroupBox1)
    rect.translate(-about.GroupBox1->contentsRect().topLeft());
  return rect;
}

// Checked in this order, a push button falls to the QAbstractButton case; the picture label has no
// text and yields an empty caption.
QString Caption(QWidget& part) {
  if (auto* label = qobject_cast<QLabel*>(&part)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(&part)) return button->text();
  if (auto* box = qobject_cast<QGroupBox*>(&part)) return box->title();
  return "(no caption)";
}

// Everything about the window that a showing could change.
struct TLook {
  // Outer geometry including the window frame, as the window system places it.
  QRect Frame;
  // The client area, as geometry() reports it.
  QRect Client;
  QImage Pixels;
  // Geometry of every descendant widget in findChildren order, so two looks compare part by part.
  QList<QRect> Parts;
  // Defaulted, it compares all four members; QImage equality compares the pixels too.
  bool operator==(const TLook&) const = default;
};

// Where a look differs from the one expected, for a failure message.
QString LookDifference(const TLook& look, const TLook& expected) {
  // Each differing member adds one entry; equal looks give an empty string.
  QStringList differences;
  auto rect = [](const QRect& r) {
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
  };
  if (look.Frame != expected.Frame)
    differences << "frame " + rect(look.Frame) + ", expected " + rect(expected.Frame);
  if (look.Client != expected.Client)
    differences << "client " + rect(look.Client) + ", expected " + rect(expected.Client);
  if (look.Pixels != expected.Pixels)
    differences << "pixels: " + DrawingDifference(look.Pixels, expected.Pixels);
  // A count mismatch is reported, and the parts both lists have are still compared one by one
  // below.
  if (look.Parts.size() != expected.Parts.size())
    differences
        << QString("%1 parts, expected %2").arg(look.Parts.size()).arg(expected.Parts.size());
  for (qsizetype i = 0; i < std::min(look.Parts.size(), expected.Parts.size()); ++i)
    if (look.Parts[i] != expected.Parts[i])
      differences << QString("part %1 at %2, expected %3")
                         .arg(i)
                         .arg(rect(look.Parts[i]), rect(expected.Parts[i]));
  return differences.join("; ");
}

TLook LookOf(TfrmAbout& about) {
  // Parts starts empty and is filled below.
  TLook look{about.frameGeometry(), about.geometry(), about.grab().toImage(), {}};
  // findChildren searches recursively, so the labels inside the group box are included.
  for (QWidget* part : about.findChildren<QWidget*>()) look.Parts << part->geometry();
  return look;
}

}  // namespace

class TstAboutWindow : public QObject {
  Q_OBJECT

 private slots:
  void CreatedHiddenAndTiedToTheMainWindow();
  void ShownModallyAtItsPlaceInFrontOfTheMainWindow();
  void Components_data();
  void Components();
  void LabelsAlignAndWrapAsDesigned();
  void DescriptionKeepsItsTwoSpaces();
  void PictureAtItsOwnSizeFromTheTopLeft();
  void LinkLooksLikeALink();
  void LinkShowsTheAddressWithoutItsScheme_data();
  void LinkShowsTheAddressWithoutItsScheme();
  void LinkClicks_data();
  void LinkClicks();
  void LinkAsksForItsOwnAddressOverAnyWindow();
  void VersionLabelClickDoesNothing();
  void KeysAndTheButtonClose_data();
  void KeysAndTheButtonClose();
  void ReopenedUnchangedAtTheSamePlace();
};

// Checks the dialog right after the main window is built, before any showing: hidden, owned by the
// main window, placed and sized, and a dialog whose frame carries only a title.
void TstAboutWindow::CreatedHiddenAndTiedToTheMainWindow() {
  TWindowWithAbout withAbout;
  QVERIFY(withAbout.About);
  TfrmAbout& about = *withAbout.About;
  QVERIFY(!about.isVisible());
  QCOMPARE(about.objectName(), QString("frmAbout"));
  QCOMPARE(about.windowTitle(), QString("About"));
  QCOMPARE(about.parentWidget(), withAbout.Window.get());
  QCOMPARE(about.pos(), QPoint(498, 218));
  QCOMPARE(about.size(), QSize(396, 166));
  const Qt::WindowFlags flags = about.windowFlags();
  QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
  QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
  QVERIFY(flags.testFlag(Qt::WindowTitleHint));
  // Each forbidden hint is checked on its own; a failure prints its value in hexadecimal.
  for (Qt::WindowType button :
       {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
        Qt::WindowSystemMenuHint, Qt::WindowContextHelpButtonHint})
    QVERIFY2(!flags.testFlag(button), qPrintable(QString::number(button, 16)));
  // Resizable, as the default frame is; the components keep their places.
  QCOMPARE(about.minimumSize(), QSize(0, 0));
  QCOMPARE(about.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void TstAboutWindow::ShownModallyAtItsPlaceInFrontOfTheMainWindow() {
  TWindowWithAbout withAbout;
  QVERIFY(withAbout.About);
  // Counted before the modal showing, so the Home click made during it can be shown to have sent
  // nothing.
  const size_t requests = withAbout.Window->Requests.size();
  bool modal = false;
  bool inFront = false;
  QRect frame, client;
  QWidget* focus = nullptr;
  QVERIFY(withAbout.ShowAbout([&] {
    // Read inside `during`, because once ShowAbout returns the dialog is already hidden.
    modal = QApplication::activeModalWidget() == withAbout.About && withAbout.About->isModal();
    inFront =
        withAbout.About->windowHandle()->transientParent() == withAbout.Window->windowHandle();
    frame = withAbout.About->frameGeometry();
    client = withAbout.About->geometry();
    focus = QApplication::focusWidget();
    // The main window takes no input meanwhile.
    ClickHome(*withAbout.Window);
  }));
  QVERIFY(modal);
  QVERIFY(inFront);
  QCOMPARE(frame.topLeft(), QPoint(498, 218));
  QCOMPARE(client.size(), QSize(396, 166));
  QCOMPARE(focus, withAbout.About->btnClose);
  // Unchanged: the click on Home during the modal showing never reached the button.
  QCOMPARE(withAbout.Window->Requests.size(), requests);
  // Hidden, not freed; and the main window takes input again.
  QVERIFY(withAbout.About);
  QVERIFY(!withAbout.About->isVisible());
  QCOMPARE(withAbout.About->result(), int(QDialog::Rejected));
  ClickHome(*withAbout.Window);
  // With the dialog gone the same click reaches Home and sends exactly one request.
  QCOMPARE(withAbout.Window->Requests.size(), requests + 1);
}

// Rects are relative to the dialog for its direct children and to the group box's contents for its
// labels, as PlacedRect measures them.
void TstAboutWindow::Components_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("parent");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QRect>("rect");
  QTest::addColumn<QString>("caption");
  auto row = [](const char* name, const char* parent, const char* kind, QRect rect,
                const QString& caption) {
    QTest::newRow(name) << name << parent << kind << rect << caption;
  };
  row("Image1", "frmAbout", "QLabel", {250, 8, 138, 120}, "");
  row("btnClose", "frmAbout", "QPushButton", {314, 136, 75, 25}, "Close");
  row("GroupBox1", "frmAbout", "QGroupBox", {8, 8, 234, 120}, "Info");
  row("Label1", "GroupBox1", "QLabel", {8, 8, 49, 16}, "Version:");
  row("lblVersion", "GroupBox1", "QLabel", {138, 8, 80, 13}, "1.2");
  row("lblDescription", "GroupBox1", "QLabel", {8, 48, 224, 45}, kDescription);
  row("Label5", "GroupBox1", "QLabel", {8, 24, 44, 16}, "Author:");
  row("Label6", "GroupBox1", "QLabel", {138, 24, 80, 16}, "Vardel");
  row("Label2", "frmAbout", "QLabel", {8, 142, 112, 16}, "For more info, visit");
  // The expected caption is the compiled address run through AddressWithoutScheme, the same
  // function LinkShowsTheAddressWithoutItsScheme checks against the label.
  row("lblHomepageURL", "frmAbout", "QLabel", {127, 142, 170, 13},
      AddressWithoutScheme(kHomepageUrl));
}

void TstAboutWindow::Components() {
  QFETCH(QString, name);
  QFETCH(QString, parent);
  QFETCH(QString, kind);
  QFETCH(QRect, rect);
  QFETCH(QString, caption);
  TWindowWithAbout withAbout;
  QVERIFY(withAbout.About);
  QWidget* part = withAbout.Part(name);
  QVERIFY(part);
  QCOMPARE(part->parentWidget()->objectName(), parent);
  // inherits takes the class name as a string, so a subclass of the named kind also passes.
  QVERIFY(part->inherits(qPrintable(kind)));
  QCOMPARE(PlacedRect(*withAbout.About, *part), rect);
  QCOMPARE(Caption(*part), caption);
  // isVisibleTo ignores the dialog being hidden, so it checks that the part would show once the
  // dialog does.
  QVERIFY(part->isVisibleTo(withAbout.About));
}

void TstAboutWindow::LabelsAlignAndWrapAsDesigned() {
  TWindowWithAbout withAbout;
  QVERIFY(withAbout.About);
  TfrmAbout& about = *withAbout.About;
  for (QLabel* label :
       {about.Label1, about.lblDescription, about.Label5, about.Label2, about.lblHomepageURL})
    QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  for (QLabel* label : {about.lblVersion, about.Label6})
    QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  // An empty name matches every label; only lblDescription may wrap.
  for (QLabel* label : about.findChildren<QLabel*>(QString()))
    QVERIFY2(label->wordWrap() == (label == about.lblDescription), qPrintable(label->objectName()));
  // The sentence takes more than one line, and all of them fit the label.
  const QFontMetrics metrics(about.lblDescription->font());
  // The width is the label's 224 and the height far more than needed, so the result is the height
  // the sentence takes once wrapped.
  const int wrapped =
      metrics.boundingRect(QRect(0, 0, 224, 1000), Qt::TextWordWrap, kDescription).height();
  QVERIFY(wrapped > metrics.height());
  // 45 is the label's height from Components_data, so no wrapped line is cut off.
  QVERIFY2(wrapped <= 45, qPrintable(QString::number(wrapped)));
  // Close is the default button and comes first in the focus order.
  QVERIFY(about.btnClose->isDefault());
  QCOMPARE(about.btnClose->focusPolicy(), Qt::StrongFocus);
  // Walks the focus chain from the dialog, skipping widgets that take no Tab focus, until it
  // reaches one or comes back round to the dialog.
  QWidget* next = about.nextInFocusChain();
  while (next != &about && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
  QCOMPARE(next, about.btnClose);
}

void TstAboutWindow::DescriptionKeepsItsTwoSpaces() {
  TWindowWithAbout withAbout;
  QVERIFY(withAbout.About);
  QLabel& description = *withAbout.About->lblDescription;
  QCOMPARE(description.textFormat(), Qt::PlainText);
  // The same label with one space must draw differently, or the two were folded into one.
  QLabel single(withAbout.About->GroupBox1);
  single.setTextFormat(Qt::PlainText);
  single.setWordWrap(true);
  single.setAlignment(description.alignment());
  single.setText(QString(kDescription).replace("  ", " "));
  single.setGeometry(description.geometry());
  // An exact copy with the two spaces; matching its drawing shows the copies draw as the label
  // does, so a difference from `single` means the spaces were kept.
  QLabel twin(withAbout.About->GroupBox1);
  twin.setTextFormat(Qt::PlainText);
  twin.setWordWrap(true);
  twin.setAlignment(description.alignment());
  twin.setText(kDescription);
  twin.setGeometry(description.geometry());
  const QImage drawn = description.grab().toImage();
  COMPARE_DRAWN(twin.grab().toImage(), drawn);
  QVERIFY(single.grab().toImage() != drawn);
}

void TstAboutWindow::PictureAtItsOwnSizeFromTheTopLeft() {
  TWindowWithAbout withAbout;
  QVERIFY(withAbout.About);
  QLabel& image = *withAbout.About->Image1;
  // 128x128 in a 138x120 label: the right 10 columns show the window ground and the bottom 8 rows
  // of the picture are cut.
  QCOMPARE(image.pixmap().deviceIndependentSize(), QSizeF(128, 128));
  QVERIFY(!image.hasScaledContents());
  // The control shows the picture's own pixels from its top-left corner on, over the window's
  // ground, cut at its bottom edge: nothing moved, stretched or cropped elsewhere.
  QImage expected(image.size(), QImage::Format_RGB32);
  expected.fill(withAbout.About->palette().color(QPalette::Window));
  QPainter painter(&expected);
  painter.drawPixmap(0, 0, image.pixmap());
  painter.end();
  // Converted to the expected format so that only the pixels decide the comparison.
  const QImage drawn = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
  COMPARE_DRAWN(drawn, expected);
  // And the cut takes only transparent rows.
  const QImage picture = image.pixmap().toImage();
  // Rows 120 to 127 are the ones the label's height cuts off.
  for (int y = image.height(); y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) QCOMPARE(qAlpha(picture.pixel(x, y)), 0);
}

void TstAboutWindow::LinkLooksLikeALink() {
  TWindowWithAbout withAbout;
  QVERIFY(withAbout.About);
  QLabel& link = *withAbout.About->lblHomepageURL;
  // Blue in the Inactive group too, so the link stays blue when the dialog is not the active
  // window.
  QCOMPARE(link.palette().color(QPalette::Active, QPalette::WindowText), QColor("#0000FF"));
  QCOMPARE(link.palette().color(QPalette::Inactive, QPalette::WindowText), QColor("#0000FF"));
  QVERIFY(link.font().underline());
  QVERIFY(!link.font().fixedPitch());
  QCOMPARE(link.cursor().shape(), Qt::PointingHandCursor);
  // Its own font: the other labels are not underlined.
  QVERIFY(!withAbout.About->Label2->font().underline());
  QCOMPARE(withAbout.About->Label2->cursor().shape(), Qt::ArrowCursor);
}

// The empty row checks that an empty address shows as empty text.
void TstAboutWindow::LinkShowsTheAddressWithoutItsScheme_data() {
  QTest::addColumn<QString>("address");
  QTest::addColumn<QString>("shown");
  QTest::newRow("http") << "http://tolvane.example.org/"
                        << "tolvane.example.org/";
  QTest::newRow("https with a path") << "https://tolvane.example.org/a/b?c=1"
                                     << "tolvane.example.org/a/b?c=1";
  QTest::newRow("port") << "http://127.0.0.1:8080/tolvane"
                        << "127.0.0.1:8080/tolvane";
  QTest::newRow("no scheme") << "tolvane.example.org"
                             << "tolvane.example.org";
  QTest::newRow("empty") << ""
                         << "";
}

void TstAboutWindow::LinkShowsTheAddressWithoutItsScheme() {
  QFETCH(QString, address);
  QFETCH(QString, shown);
  // The function is checked on its own, then through the label a dialog builds from the same
  // address.
  QCOMPARE(AddressWithoutScheme(address.toStdString()), shown);
  TWindowWithAbout withAbout(address.toStdString());
  QVERIFY(withAbout.About);
  QCOMPARE(withAbout.About->lblHomepageURL->text(), shown);
}

// The press is always at 20,6 on the link; only the button and release point vary. 169,12 is the
// last pixel of the 170x13 label, and 20,30 lies below it.
void TstAboutWindow::LinkClicks_data() {
  QTest::addColumn<Qt::MouseButton>("button");
  QTest::addColumn<QPoint>("release");
  QTest::addColumn<int>("opened");
  QTest::newRow("left click") << Qt::LeftButton << QPoint(20, 6) << 1;
  QTest::newRow("left click at the far corner") << Qt::LeftButton << QPoint(169, 12) << 1;
  QTest::newRow("right click") << Qt::RightButton << QPoint(20, 6) << 0;
  QTest::newRow("released off the label") << Qt::LeftButton << QPoint(20, 30) << 0;
}

void TstAboutWindow::LinkClicks() {
  QFETCH(Qt::MouseButton, button);
  QFETCH(QPoint, release);
  QFETCH(int, opened);
  TUrlRecorder urls;
  TWindowWithAbout withAbout;
  QVERIFY(withAbout.About);
  bool stillOpen = false;
  QVERIFY(withAbout.ShowAbout([&] {
    QLabel* link = withAbout.About->lblHomepageURL;
    QTest::mousePress(link, button, {}, QPoint(20, 6));
    QTest::mouseRelease(link, button, {}, release);
    stillOpen = withAbout.About->isVisible();
  }));
  QVERIFY(stillOpen);
  // Either nothing or one copy of the compiled address, as `opened` says.
  const std::vector<std::string> expected(opened, kHomepageUrl);
  // The main window's list and the recorder each see the address once per opening.
  QCOMPARE(withAbout.Window->OpenedUrls, expected);
  QCOMPARE(urls.Urls.size(), opened);
  if (opened) QCOMPARE(urls.Urls[0], QUrl(kHomepageUrl));
}

void TstAboutWindow::LinkAsksForItsOwnAddressOverAnyWindow() {
  // The window only asks; over a plain window nothing answers, and nothing is opened.
  TUrlRecorder urls;
  QWidget owner;
  // A plain owner that is not the main window; the address, space included, must come back
  // unchanged in the signal.
  TfrmAbout about(owner, "https://tolvane.example.org/a b?c=1");
  QSignalSpy asked(&about, &TfrmAbout::OpenRequested);
  about.show();
  QVERIFY(QTest::qWaitForWindowExposed(&about));
  QTest::mouseClick(about.lblHomepageURL, Qt::LeftButton, {}, QPoint(20, 6));
  // The version label is clicked too and must add no second request.
  QTest::mouseClick(about.lblVersion, Qt::LeftButton);
  QCOMPARE(asked.size(), 1);
  QCOMPARE(asked[0][0].toString(), QString("https://tolvane.example.org/a b?c=1"));
  QVERIFY(urls.Urls.empty());
}

void TstAboutWindow::VersionLabelClickDoesNothing() {
  TUrlRecorder urls;
  TWindowWithAbout withAbout;
  QVERIFY(withAbout.About);
  bool stillOpen = false;
  bool same = false;
  QVERIFY(withAbout.ShowAbout([&] {
    // Taken after the dialog is up, so any change the clicks make to place, size, drawing or parts
    // shows in the comparison.
    const TLook before = LookOf(*withAbout.About);
    QTest::mouseClick(withAbout.About->lblVersion, Qt::LeftButton);
    QTest::mouseDClick(withAbout.About->lblVersion, Qt::LeftButton);
    stillOpen = withAbout.About->isVisible();
    same = LookOf(*withAbout.About) == before;
  }));
  QVERIFY(stillOpen);
  QVERIFY(same);
  QVERIFY(withAbout.Window->OpenedUrls.empty());
  QVERIFY(urls.Urls.empty());
}

// A key of 0 means clicking Close rather than pressing a key.
void TstAboutWindow::KeysAndTheButtonClose_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<int>("key");
  QTest::newRow("Return on Close") << "btnClose" << int(Qt::Key_Return);
  QTest::newRow("Return on the window") << "frmAbout" << int(Qt::Key_Return);
  QTest::newRow("Return on a label") << "lblDescription" << int(Qt::Key_Return);
  QTest::newRow("Return on the group box") << "GroupBox1" << int(Qt::Key_Return);
  QTest::newRow("keypad Enter") << "frmAbout" << int(Qt::Key_Enter);
  QTest::newRow("Escape") << "frmAbout" << int(Qt::Key_Escape);
  QTest::newRow("clicking Close") << "btnClose" << 0;
}

void TstAboutWindow::KeysAndTheButtonClose() {
  QFETCH(QString, target);
  QFETCH(int, key);
  TWindowWithAbout withAbout;
  QVERIFY(withAbout.About);
  bool closed = false;
  QVERIFY(withAbout.ShowAbout([&] {
    // Part searches only the dialog's descendants, so the dialog itself is picked out by its own
    // row name here.
    QWidget* to = target == "frmAbout" ? withAbout.About.data() : withAbout.Part(target);
    if (key)
      QTest::keyClick(to, Qt::Key(key));
    else
      QTest::mouseClick(to, Qt::LeftButton);
    // Read inside `during`, before ShowAbout's own reject could hide the dialog, so the key or
    // click alone must have closed it.
    closed = !withAbout.About->isVisible();
  }));
  QVERIFY(closed);
  QVERIFY(withAbout.About);
  // Every way of closing leaves the dialog alive with the result Rejected.
  QCOMPARE(withAbout.About->result(), int(QDialog::Rejected));
}

void TstAboutWindow::ReopenedUnchangedAtTheSamePlace() {
  TUrlRecorder urls;
  TWindowWithAbout withAbout;
  QVERIFY(withAbout.About);
  std::vector<TLook> looks;
  for (int showing = 0; showing < 3; ++showing) {
    // As a window manager may hand a hidden window back: moved by its frame.
    if (showing == 2) withAbout.About->move(TfrmAbout::kLeft + 4, TfrmAbout::kTop + 19);
    QVERIFY(withAbout.ShowAbout([&] {
      looks.push_back(LookOf(*withAbout.About));
      // What a user does in it between showings changes nothing.
      QTest::mouseClick(withAbout.About->lblHomepageURL, Qt::LeftButton);
      // Return closes the dialog here, so ShowAbout's reject finds it already hidden.
      QTest::keyClick(withAbout.About.data(), Qt::Key_Return);
    }));
  }
  QCOMPARE(looks.size(), 3u);
  QCOMPARE(looks[0].Frame.topLeft(), QPoint(498, 218));
  // On a mismatch the message names each member that differs.
  QVERIFY2(looks[1] == looks[0], qPrintable(LookDifference(looks[1], looks[0])));
  QVERIFY2(looks[2] == looks[0], qPrintable(LookDifference(looks[2], looks[0])));
  QCOMPARE(withAbout.Window->OpenedUrls.size(), 3u);
}

QTEST_MAIN(TstAboutWindow)
#include "tst_about_window.moc"
