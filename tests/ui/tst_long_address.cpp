// The address field and long addresses: up to 1 MiB it holds what is typed or pasted whole,
// beyond that it says so instead of cutting, and what it holds is exactly what Reload reads.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "model/elements.h"
#include "nav/address.h"
#include "tests/ui/ui_harness.h"
#include "ui/address_edit.h"
#include "ui/content_view.h"

using namespace tolvane::nav;

namespace {

constexpr qsizetype kMax = TAddressEdit::kMaxAddressLength;

std::string SiteAddress(const TSite& site) {
  return "gopher://" + std::string(TSite::Host()) + ":" + std::to_string(site.Port());
}

// The request that Reload makes of the field's text as it stands.
std::string ReloadRequest(TTestMain& window) {
  window.findChild<QToolButton*>("sbReload")->click();
  return window.Requests.back().Request;
}

std::string SelectorOf(const QString& address) {
  return ResolveAddress(address.toStdString()).Selector;
}

// A window on a menu of one row, `text`, that leads to `selector` on the site, with that row
// clicked: the address field then holds what navigation wrote there.
std::unique_ptr<TTestMain> FollowedMenuRow(TSite& site, const std::string& text,
                                           const std::string& selector) {
  site.Set("",
           MenuLine('1', {text, selector, TSite::Host(), std::to_string(site.Port())}) + ".\r\n");
  site.Set(selector, "iThere\r\n.\r\n");
  auto window = OpenWindow(site);
  if (window) QTest::mouseClick(&window->View(), Qt::LeftButton, {}, QPoint(80, 12));
  return window;
}

}  // namespace

class TstLongAddress : public QObject {
  Q_OBJECT

 private slots:
  void AMebibyteIsPastedWholeAndOneMoreCharacterIsRefused();
  void NavigationShowsALongerAddressWhole();
  void APortOfAMegabyteGivesAShortErrorBox();
  void ALongSelectorEndingInAFakeAddressKeepsTheRealHostInView();
  void HiddenCharactersAreDrawnAsTheirCodesInTheOrderHeld_data();
  void HiddenCharactersAreDrawnAsTheirCodesInTheOrderHeld();
  void AThreeMegabyteAddressIsHeldDrawnAndEditedWhole();
  void KeysEditAsInALineEdit_data();
  void KeysEditAsInALineEdit();
};

void TstLongAddress::AMebibyteIsPastedWholeAndOneMoreCharacterIsRefused() {
  TDialogCloser dialogs;
  TSite site;
  site.Set("", "iHome\r\n.\r\n");
  auto window = OpenWindow(site);
  QVERIFY(window);
  TAddressEdit& field = window->Address();
  const std::string start = SiteAddress(site) + "/";
  // Characters of three bytes and one of four (two UTF-16 units) among them.
  const QString tail = QString::fromUtf8("\xe6\x97\xa5\xf0\x9f\x98\x80");
  const QString address = QString::fromStdString(start) +
                          QString(kMax - static_cast<qsizetype>(start.size()) - tail.size(), 'x') +
                          tail;
  QCOMPARE(address.size(), kMax);

  field.clear();
  QGuiApplication::clipboard()->setText(address);
  QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(field.text(), address);
  QCOMPARE(ReloadRequest(*window), SelectorOf(address));
  QVERIFY(dialogs.Seen.empty());

  // One more character, typed or pasted, would pass the limit: the field says so and keeps its
  // text as it was.
  field.setCursorPosition(10);
  QTest::keyClick(&field, Qt::Key_Y);
  QVERIFY(QTest::qWaitFor([&] { return !dialogs.Seen.empty(); }));
  QCOMPARE(dialogs.Seen[0].Title, QString("Tolvane"));
  QVERIFY2(dialogs.Seen[0].Text.contains("1048577 characters") &&
               dialogs.Seen[0].Text.contains("at most 1048576"),
           qPrintable(dialogs.Seen[0].Text));
  QCOMPARE(field.text(), address);
  QGuiApplication::clipboard()->setText("zz");
  QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
  QVERIFY(QTest::qWaitFor([&] { return dialogs.Seen.size() == 2; }));
  QCOMPARE(field.text(), address);

  // Replacing a selection by a text of the same length is no growth.
  field.setSelection(static_cast<int>(start.size()), 2);
  QGuiApplication::clipboard()->setText("ab");
  QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(field.text(), address.left(start.size()) + "ab" + address.mid(start.size() + 2));
  QTest::qWait(20);
  QCOMPARE(dialogs.Seen.size(), 2u);
  QCOMPARE(ReloadRequest(*window), SelectorOf(field.text()));
}

void TstLongAddress::NavigationShowsALongerAddressWhole() {
  TDialogCloser dialogs;
  TSite site;
  const std::string selector = "/" + std::string(kMax + 10, 'z');
  auto window = FollowedMenuRow(site, "Long", selector);
  QVERIFY(window);
  QCOMPARE(window->Requests.back().Request, selector);
  TAddressEdit& field = window->Address();
  const QString shown = QString::fromStdString(SiteAddress(site) + selector);
  QCOMPARE(field.text(), shown);

  // Shortening it is an edit like any other; it may not grow again past the limit.
  QTest::keyClick(&field, Qt::Key_Backspace);
  QCOMPARE(field.text(), shown.chopped(1));
  QTest::keyClick(&field, Qt::Key_Z);
  QVERIFY(QTest::qWaitFor([&] { return dialogs.Seen.size() == 1; }));
  QCOMPARE(field.text(), shown.chopped(1));
  QCOMPARE(ReloadRequest(*window), selector.substr(0, selector.size() - 1));
}

void TstLongAddress::APortOfAMegabyteGivesAShortErrorBox() {
  TDialogCloser dialogs;
  TSite site;
  site.Set("", "iHome\r\n.\r\n");
  auto window = OpenWindow(site);
  QVERIFY(window);
  const QString digits(kMax - 32, '9');
  QGuiApplication::clipboard()->setText("gopher://h:" + digits + "/");
  window->Address().clear();
  QTest::keyClick(&window->Address(), Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(&window->Address(), Qt::Key_Return);
  QCOMPARE(dialogs.Seen.size(), 1u);
  const QString text = dialogs.Seen[0].Text;
  QCOMPARE(dialogs.Seen[0].Title, QString("Tolvane"));
  QVERIFY2(text.size() <= 400, qPrintable(QString::number(text.size())));
  QVERIFY(text.startsWith("\"9999"));
  QVERIFY(text.endsWith(QChar(0x2026)));
  // The address stays as typed, and no request went out.
  QCOMPARE(window->Address().text().size(), kMax - 32 + 12);
  QCOMPARE(window->Requests.size(), 1u);
}

namespace {

// The field as the window shows it, painted on its own.
QImage Painted(TAddressEdit& field) {
  return field.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A field the window's size holding `address` as navigation shows it, without focus.
std::unique_ptr<TAddressEdit> Shown(const QString& address) {
  auto field = std::make_unique<TAddressEdit>("gopher://home/");
  field->resize(782, 36);
  field->ShowAddress(address);
  return field;
}

// The pixels of `image` from column `left` on.
QImage From(const QImage& image, int left) {
  return image.copy(left, 0, image.width() - left, image.height());
}

}  // namespace

void TstLongAddress::ALongSelectorEndingInAFakeAddressKeepsTheRealHostInView() {
  TDialogCloser dialogs;
  TSite site;
  const std::string selector =
      "/1/" + std::string(3000, 'a') + " gopher://trusted.example.org/1/account";
  auto window = FollowedMenuRow(site, "Account", selector);
  QVERIFY(window);
  TAddressEdit& field = window->Address();
  const QString shown = QString::fromStdString(SiteAddress(site) + selector);
  QCOMPARE(field.text(), shown);
  // The caret at the end, as before; the view at the start, with the real host.
  QCOMPARE(field.cursorPosition(), shown.size());
  const QRect host = field.CharacterRect(static_cast<int>(shown.indexOf("127.0.0.1")));
  QVERIFY(field.rect().contains(host));
  QVERIFY(field.CharacterRect(static_cast<int>(shown.indexOf("trusted"))).isEmpty());
  // What is drawn is the address's start, as a field holding only that start draws it.
  field.clearFocus();
  const auto start = Shown(shown.left(100));
  COMPARE_DRAWN(Painted(field), Painted(*start));
  // Keys the user presses move the view to the caret again.
  field.setFocus();
  QTest::keyClick(&field, Qt::Key_Left);
  QVERIFY(
      !field.rect().contains(field.CharacterRect(static_cast<int>(shown.indexOf("127.0.0.1")))));
  QVERIFY(field.rect().contains(field.CharacterRect(static_cast<int>(shown.indexOf("account")))));
}

void TstLongAddress::HiddenCharactersAreDrawnAsTheirCodesInTheOrderHeld_data() {
  QTest::addColumn<uint>("character");
  QTest::addColumn<QString>("code");
  QTest::newRow("right-to-left override") << 0x202Eu << "<U+202E>";
  QTest::newRow("right-to-left isolate") << 0x2067u << "<U+2067>";
  QTest::newRow("right-to-left mark") << 0x200Fu << "<U+200F>";
  QTest::newRow("arabic letter mark") << 0x061Cu << "<U+061C>";
  QTest::newRow("line feed") << 0x0Au << "<U+000A>";
  QTest::newRow("NUL") << 0x00u << "<U+0000>";
  QTest::newRow("next line") << 0x85u << "<U+0085>";
  QTest::newRow("paragraph separator") << 0x2029u << "<U+2029>";
  QTest::newRow("zero-width space") << 0x200Bu << "<U+200B>";
  QTest::newRow("tag outside the BMP") << 0xE0041u << "<U+E0041>";
}

void TstLongAddress::HiddenCharactersAreDrawnAsTheirCodesInTheOrderHeld() {
  QFETCH(uint, character);
  QFETCH(QString, code);
  const char32_t c = character;
  const QString start = "gopher://h/";
  // Letters of a right-to-left script too: held first, drawn first.
  const QString after = QString::fromUtf8(
      "exe.\xd7\x90\xd7\x91"
      "abc");
  const auto held = Shown(start + QString::fromUcs4(&c, 1) + after);
  const auto spelt = Shown(start + code + after);
  // What follows the character is drawn where it follows its code, unchanged and unreordered.
  const int codeEnd = spelt->CharacterRect(static_cast<int>(start.size() + code.size())).left();
  QVERIFY(codeEnd > 0);
  COMPARE_DRAWN(From(Painted(*held), codeEnd), From(Painted(*spelt), codeEnd));
  // The code itself is drawn: its place is not left blank.
  const QRect codeRect = held->CharacterRect(static_cast<int>(start.size()));
  QCOMPARE(codeRect.right() + 1, codeEnd);
  const QImage drawn = Painted(*held).copy(codeRect);
  QVERIFY(drawn != Painted(*Shown(start)).copy(codeRect));
  const int hebrew = static_cast<int>(start.size()) + 5;
  QVERIFY(held->CharacterRect(hebrew).left() < held->CharacterRect(hebrew + 1).left());
}

void TstLongAddress::AThreeMegabyteAddressIsHeldDrawnAndEditedWhole() {
  TDialogCloser dialogs;
  TSite site;
  const std::string selector = "/" + std::string(3'000'000, 'q');
  auto window = FollowedMenuRow(site, "Long", selector);
  QVERIFY(window);
  TAddressEdit& field = window->Address();
  const QString shown = QString::fromStdString(SiteAddress(site) + selector);
  QCOMPARE(field.text(), shown);
  // Drawn with its selector, as a short field holding its start is.
  field.clearFocus();
  COMPARE_DRAWN(Painted(field), Painted(*Shown(shown.left(100))));

  // Ends, selection and copy reach the whole text.
  field.setFocus();
  QTest::keyClick(&field, Qt::Key_Home);
  QCOMPARE(field.cursorPosition(), 0);
  QTest::keyClick(&field, Qt::Key_End, Qt::ShiftModifier);
  QCOMPARE(field.selectedText(), shown);
  QTest::keyClick(&field, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), shown);
  // Past the limit it may shrink but not grow; undo brings the text back.
  QTest::keyClick(&field, Qt::Key_End);
  QTest::keyClick(&field, Qt::Key_Backspace);
  QTest::keyClick(&field, Qt::Key_Backspace);
  QCOMPARE(field.text(), shown.chopped(2));
  QTest::keyClick(&field, Qt::Key_X);
  QVERIFY(QTest::qWaitFor([&] { return dialogs.Seen.size() == 1; }));
  QCOMPARE(field.text(), shown.chopped(2));
  QCOMPARE(ReloadRequest(*window), selector.substr(0, selector.size() - 2));
  field.setFocus();
  QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(field.text(), shown);
}

void TstLongAddress::KeysEditAsInALineEdit_data() {
  QTest::addColumn<QString>("keys");
  QTest::newRow("back, delete, type") << "Left,Left,Backspace,X";
  QTest::newRow("words back, select to end, delete") << "Ctrl+Left,Ctrl+Left,Shift+End,Del";
  QTest::newRow("words forward, select a word, type")
      << "Home,Ctrl+Right,Ctrl+Right,Ctrl+Shift+Right,Y";
  QTest::newRow("select all, type, undo") << "Ctrl+A,Z,Ctrl+Z";
  QTest::newRow("erase, undo, redo") << "Backspace,Backspace,Ctrl+Z,Ctrl+Shift+Z";
  QTest::newRow("erase words") << "Ctrl+Backspace,Ctrl+Backspace";
  QTest::newRow("delete at the start, a word too") << "Home,Del,Ctrl+Del";
  QTest::newRow("select back, collapse, type") << "Shift+Left,Shift+Left,Right,A";
  QTest::newRow("select back, collapse left") << "Shift+Left,Shift+Left,Left,B";
  QTest::newRow("typing is undone at once") << "A,B,C,Ctrl+Z";
  QTest::newRow("words back to the start")
      << "Ctrl+Left,Ctrl+Left,Ctrl+Left,Ctrl+Left,Ctrl+Left,Ctrl+Left,Ctrl+Left,Ctrl+Left";
  QTest::newRow("words forward from the start")
      << "Home,Ctrl+Right,Ctrl+Right,Ctrl+Right,Ctrl+Right,Ctrl+Right,Ctrl+Right,Ctrl+Right";
}

void TstLongAddress::KeysEditAsInALineEdit() {
  QFETCH(QString, keys);
  const QString start = "gopher://127.0.0.1:70/1/some path/x y";
  QLineEdit line;
  line.setText(start);
  TAddressEdit field("gopher://home/");
  field.setText(start);
  for (const QString& key : keys.split(',')) {
    const QKeySequence sequence(key);
    QTest::keySequence(&line, sequence);
    QTest::keySequence(&field, sequence);
    QCOMPARE(field.text(), line.text());
    QCOMPARE(field.cursorPosition(), line.cursorPosition());
    QCOMPARE(field.selectedText(), line.selectedText());
  }
}

QTEST_MAIN(TstLongAddress)
#include "tst_long_address.moc"
