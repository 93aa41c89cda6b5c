// The address field and long addresses: up to 1 MiB it holds what is typed or pasted whole,
// beyond that it says so instead of cutting, and what it holds is exactly what Reload reads.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "model/elements.h"
#include "nav/address.h"
#include "tests/ui/ui_harness.h"
#include "ui/address_edit.h"
#include "ui/content_view.h"

using namespace tolvane::nav;

namespace {

// The field's limit, counted in UTF-16 units as QString::size counts them. The refusal message
// tested below names it as 1048576, so one unit more is 1048577.
constexpr qsizetype kMax = TAddressEdit::kMaxAddressLength;

// Scheme, host and port of the test site with no selector, so callers append "/" or a selector
// themselves. Its text is all ASCII, so its byte count from std::string equals its length in
// QString units.
std::string SiteAddress(const TSite& site) {
  return "gopher://" + std::string(TSite::Host()) + ":" + std::to_string(site.Port());
}

// The request that Reload makes of the field's text as it stands.
std::string ReloadRequest(TTestMain& window) {
  // The request is read straight after the click with no wait, so the click must record it in
  // Requests before returning. Comparing this with SelectorOf the same text shows the field and
  // the request agree.
  window.findChild<QToolButton*>("sbReload")->click();
  return window.Requests.back().Request;
}

// Only the selector of what ResolveAddress makes of the text, which is what a request carries. It
// is compared with what Reload actually sent.
std::string SelectorOf(const QString& address) {
  return ResolveAddress(address.toStdString()).Selector;
}

// A window on a menu of one row, `text`, that leads to `selector` on the site, with that row
// clicked: the address field then holds what navigation wrote there.
std::unique_ptr<TTestMain> FollowedMenuRow(TSite& site, const std::string& text,
                                           const std::string& selector) {
  // The root menu holds one type '1' row pointing back at the same site. The selector's own page
  // is a single info line, so following the row loads something small.
  site.Set("",
           MenuLine('1', {text, selector, TSite::Host(), std::to_string(site.Port())}) + ".\r\n");
  site.Set(selector, "iThere\r\n.\r\n");
  auto window = OpenWindow(site);
  // Rows are RowHeight high, so y 12 lands inside row 0. A failed OpenWindow returns null, and
  // callers QVERIFY it.
  if (window) QTest::mouseClick(&window->View(), Qt::LeftButton, {}, QPoint(80, 12));
  return window;
}

}  // namespace

// Qt runs each private slot as a test; a slot ending in _data fills the rows for the slot of the
// same name.
class TstLongAddress : public QObject {
  Q_OBJECT

 private slots:
  void AMebibyteIsPastedWholeAndOneMoreCharacterIsRefused();
  void NavigationShowsALongerAddressWhole();
  void APortOfAMegabyteGivesAShortErrorBox();
  void ALongSelectorEndingInAFakeAddressKeepsTheRealHostInView();
  void HiddenCharactersAreDrawnAsTheirCodesAndReorderNothing_data();
  void HiddenCharactersAreDrawnAsTheirCodesAndReorderNothing();
  void RightToLeftLettersReadInTheirOrder_data();
  void RightToLeftLettersReadInTheirOrder();
  void AThreeMegabyteAddressIsHeldDrawnAndEditedWhole();
  void KeysEditAsInALineEdit_data();
  void KeysEditAsInALineEdit();
  void UndoTakesTheStepsOfALineEdit_data();
  void UndoTakesTheStepsOfALineEdit();
  void ASelectionEndsAtItsEdge_data();
  void ASelectionEndsAtItsEdge();
  void DoubleClickSelectsARunAsALineEdit();
  void KeysThatInsertNothing_data();
  void KeysThatInsertNothing();
  void CtrlUClearsTheLineOntoTheClipboard();
  void PastedAndDroppedLineBreaksAreDropped_data();
  void PastedAndDroppedLineBreaksAreDropped();
  void ALineBreakPastedInTheWindowNeverReachesTheRequest();
  void TabIntoTheFieldSelectsTheAddress();
  void SelectAllIsOfferedUnlessAllIsSelected_data();
  void SelectAllIsOfferedUnlessAllIsSelected();
  void TheInputMethodFollowsTheCaret();
  void ScreenReadersHearEveryChangeAndTheCaretAfterIt_data();
  void ScreenReadersHearEveryChangeAndTheCaretAfterIt();
  // On an X server only: the offscreen platform has no primary selection.
  void AKeyboardSelectionIsThePrimarySelection_data();
  void AKeyboardSelectionIsThePrimarySelection();
};

// Fills the field to exactly kMax units, then checks that one unit more is refused whether typed
// or pasted, and that replacing a selection by a text of equal length passes.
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
  // QString::size counts UTF-16 units, so the four-byte character counts twice here. This is the
  // unit the limit is kept in.
  QCOMPARE(address.size(), kMax);

  // Without clearing, the paste would be inserted into the address navigation already wrote.
  field.clear();
  QGuiApplication::clipboard()->setText(address);
  QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(field.text(), address);
  // Nothing was cut on the way into the field: the request Reload builds from it has the full
  // selector.
  QCOMPARE(ReloadRequest(*window), SelectorOf(address));
  QVERIFY(dialogs.Seen.empty());

  // One more character, typed or pasted, would pass the limit: the field says so and keeps its
  // text as it was.
  field.setCursorPosition(10);
  // With the field full, this Y would make 1048577 units.
  QTest::keyClick(&field, Qt::Key_Y);
  // The refusal arrives as a posted message, not during the key press, so the event loop must run
  // until it is seen. qWaitFor gives up after five seconds.
  QVERIFY(QTest::qWaitFor([&] { return !dialogs.Seen.empty(); }));
  QCOMPARE(dialogs.Seen[0].Title, QString("Tolvane"));
  QVERIFY2(dialogs.Seen[0].Text.contains("1048577 characters") &&
               dialogs.Seen[0].Text.contains("at most 1048576"),
           qPrintable(dialogs.Seen[0].Text));
  // A refused edit leaves every unit of the text in place, including the one before the caret.
  QCOMPARE(field.text(), address);
  QGuiApplication::clipboard()->setText("zz");
  // Two more units are refused as a whole; the field does not keep the part that would fit.
  QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
  QVERIFY(QTest::qWaitFor([&] { return dialogs.Seen.size() == 2; }));
  QCOMPARE(field.text(), address);

  // Replacing a selection by a text of the same length is no growth.
  field.setSelection(static_cast<int>(start.size()), 2);
  QGuiApplication::clipboard()->setText("ab");
  QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(field.text(), address.left(start.size()) + "ab" + address.mid(start.size() + 2));
  // The message would be posted: once the posted events ran, none came.
  QCoreApplication::processEvents();
  QCOMPARE(dialogs.Seen.size(), 2u);
  QCOMPARE(ReloadRequest(*window), SelectorOf(field.text()));
}

// Navigation may put more than kMax units into the field. The limit only stops edits that make the
// text longer.
void TstLongAddress::NavigationShowsALongerAddressWhole() {
  TDialogCloser dialogs;
  TSite site;
  // The selector alone is kMax + 11 units, so the shown address exceeds the limit by that plus the
  // length of the site address.
  const std::string selector = "/" + std::string(kMax + 10, 'z');
  auto window = FollowedMenuRow(site, "Long", selector);
  QVERIFY(window);
  QCOMPARE(window->Requests.back().Request, selector);
  TAddressEdit& field = window->Address();
  const QString shown = QString::fromStdString(SiteAddress(site) + selector);
  QCOMPARE(field.text(), shown);

  // Shortening it is an edit like any other; it may not grow again past the limit.
  QTest::keyClick(&field, Qt::Key_Backspace);
  // Shrinking is allowed even while the text stays far over the limit.
  QCOMPARE(field.text(), shown.chopped(1));
  QTest::keyClick(&field, Qt::Key_Z);
  // Z would grow the text back by one unit, still over the limit, so it is refused with one
  // message.
  QVERIFY(QTest::qWaitFor([&] { return dialogs.Seen.size() == 1; }));
  QCOMPARE(field.text(), shown.chopped(1));
  // Reload reads the shortened text, so the request lacks exactly the one 'z' erased.
  QCOMPARE(ReloadRequest(*window), selector.substr(0, selector.size() - 1));
}

// A port of kMax - 32 nines makes an address kMax - 20 units long. That is under the limit, so the
// paste is kept and the failure comes only when Return resolves it.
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
  // The message quotes the port but stays within 400 characters: it starts with the quoted digits
  // and ends in an ellipsis instead of holding the whole megabyte.
  QVERIFY2(text.size() <= 400, qPrintable(QString::number(text.size())));
  QVERIFY(text.startsWith("\"9999"));
  QVERIFY(text.endsWith(QChar(0x2026)));
  // The address stays as typed, and no request went out.
  QCOMPARE(window->Address().text().size(), kMax - 32 + 12);
  // The only request is the one that loaded the start page.
  QCOMPARE(window->Requests.size(), 1u);
}

namespace {

// The field as the window shows it, painted on its own.
QImage Painted(TAddressEdit& field) {
  // Both sides of a comparison are converted to RGB32, so the pixmap's native format plays no
  // part.
  return field.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A field the window's size holding `address` as navigation shows it, without focus.
std::unique_ptr<TAddressEdit> Shown(const QString& address) {
  auto field = std::make_unique<TAddressEdit>("gopher://home/");
  // 782 by 36 stands for the window's address field. ShowAddress sets the text the way navigation
  // does, not the way typing does.
  field->resize(782, 36);
  field->ShowAddress(address);
  return field;
}

// The pixels of `image` from column `left` on.
QImage From(const QImage& image, int left) {
  // Keeps the full height, from column `left` to the right edge.
  return image.copy(left, 0, image.width() - left, image.height());
}

}  // namespace

// A selector long enough to push a second, fake address far right. After navigation the caret
// stays at the end, but the view must show the start with the real host.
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
  // CharacterRect gives where a character is drawn in field coordinates. Being contained in rect()
  // means the character is in view.
  const QRect host = field.CharacterRect(static_cast<int>(shown.indexOf("127.0.0.1")));
  QVERIFY(field.rect().contains(host));
  // An empty rect is taken to mean the character is not drawn at all, here because it lies far
  // past the right edge.
  QVERIFY(field.CharacterRect(static_cast<int>(shown.indexOf("trusted"))).isEmpty());
  // What is drawn is the address's start, as a field holding only that start draws it.
  field.clearFocus();
  const auto start = Shown(shown.left(100));
  COMPARE_DRAWN(Painted(field), Painted(*start));
  // Keys the user presses move the view to the caret again.
  field.setFocus();
  // One step left from the end is a caret move by the user. The view follows it to the end, so the
  // host leaves the view and "account" comes in.
  QTest::keyClick(&field, Qt::Key_Left);
  QVERIFY(
      !field.rect().contains(field.CharacterRect(static_cast<int>(shown.indexOf("127.0.0.1")))));
  QVERIFY(field.rect().contains(field.CharacterRect(static_cast<int>(shown.indexOf("account")))));
}

// Each row pairs a character with the "<U+XXXX>" spelling the field must draw in its place.
void TstLongAddress::HiddenCharactersAreDrawnAsTheirCodesAndReorderNothing_data() {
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
  // A code point past U+FFFF becomes two UTF-16 units in the field's text. The spelling still
  // shows it as one code.
  QTest::newRow("tag outside the BMP") << 0xE0041u << "<U+E0041>";
}

void TstLongAddress::HiddenCharactersAreDrawnAsTheirCodesAndReorderNothing() {
  QFETCH(uint, character);
  QFETCH(QString, code);
  const char32_t c = character;
  const QString start = "gopher://h/";
  // Letters of a right-to-left script too: they read right to left, and no more.
  const QString after = QString::fromUtf8(
      "exe.\xd7\x90\xd7\x91"
      "abc");
  // held carries the character itself; spelt carries its code as ordinary text. The two must draw
  // alike from the code's end on.
  const auto held = Shown(start + QString::fromUcs4(&c, 1) + after);
  const auto spelt = Shown(start + code + after);
  // What follows the character is drawn where it follows its code, unchanged and unreordered.
  const int codeEnd = spelt->CharacterRect(static_cast<int>(start.size() + code.size())).left();
  // Guards against an empty rect, whose left of 0 would make the comparison cover the whole field.
  QVERIFY(codeEnd > 0);
  COMPARE_DRAWN(From(Painted(*held), codeEnd), From(Painted(*spelt), codeEnd));
  // The code itself is drawn: its place is not left blank.
  const QRect codeRect = held->CharacterRect(static_cast<int>(start.size()));
  // In held, the character's rect ends exactly where the text after it starts in spelt, so the
  // drawn code takes the spelt code's width.
  QCOMPARE(codeRect.right() + 1, codeEnd);
  const QImage drawn = Painted(*held).copy(codeRect);
  // The field holding only start draws nothing there. A difference means the code's place is not
  // blank.
  QVERIFY(drawn != Painted(*Shown(start)).copy(codeRect));
  const int hebrew = static_cast<int>(held->text().indexOf(QChar(0x5D0)));
  // The two right-to-left letters form one run: the second is drawn left of the first, and the run
  // ends before the 'a' of "abc" at hebrew + 2.
  QVERIFY(held->CharacterRect(hebrew + 1).left() < held->CharacterRect(hebrew).left());
  QVERIFY(held->CharacterRect(hebrew).right() < held->CharacterRect(hebrew + 2).left());
}

void TstLongAddress::RightToLeftLettersReadInTheirOrder_data() {
  QTest::addColumn<QString>("word");
  QTest::newRow("hebrew") << QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d");
  QTest::newRow("arabic") << QString::fromUtf8("\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85");
  QTest::newRow("two words of hebrew")
      << QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d");
}

// start is 23 units, so first is 23. last + 1 is the "/" after the word, and first - 1 is the "/"
// before it.
void TstLongAddress::RightToLeftLettersReadInTheirOrder() {
  QFETCH(QString, word);
  const QString start = "gopher://example.org/1/";
  const auto field = Shown(start + word + "/x");
  const int first = static_cast<int>(start.size());
  const int last = first + static_cast<int>(word.size()) - 1;
  // The address reads left to right from its start, the host first.
  QVERIFY(field->CharacterRect(0).left() < field->CharacterRect(first - 1).left());
  // Each letter of the word stands left of the one before it: read right to left.
  for (int i = first; i < last; ++i)
    QVERIFY2(field->CharacterRect(i + 1).left() < field->CharacterRect(i).left(),
             qPrintable(QString("letter %1").arg(i - first)));
  // The run keeps its place between what comes before and after it.
  for (int i = first; i <= last; ++i) {
    // For the two-word row the space between the words is part of the run, so it is checked here
    // like a letter.
    QVERIFY(field->CharacterRect(first - 1).right() < field->CharacterRect(i).left());
    QVERIFY(field->CharacterRect(i).right() < field->CharacterRect(last + 1).left());
  }
}

// About three times the limit, reached only by navigation. The later checks show that reading,
// copying and shrinking still work on all of it.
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
  // Only the start is drawn, so the picture matches a short field holding the first 100
  // characters.
  COMPARE_DRAWN(Painted(field), Painted(*Shown(shown.left(100))));

  // Ends, selection and copy reach the whole text.
  field.setFocus();
  QTest::keyClick(&field, Qt::Key_Home);
  QCOMPARE(field.cursorPosition(), 0);
  // Shift+End from position 0 selects every unit, and the Ctrl+C that follows copies all of them.
  QTest::keyClick(&field, Qt::Key_End, Qt::ShiftModifier);
  QCOMPARE(field.selectedText(), shown);
  QTest::keyClick(&field, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), shown);
  // Past the limit it may shrink but not grow; undo brings the text back.
  QTest::keyClick(&field, Qt::Key_End);
  QTest::keyClick(&field, Qt::Key_Backspace);
  QTest::keyClick(&field, Qt::Key_Backspace);
  QCOMPARE(field.text(), shown.chopped(2));
  // After two backspaces the text is still millions of units over the limit, so X is refused.
  QTest::keyClick(&field, Qt::Key_X);
  QVERIFY(QTest::qWaitFor([&] { return dialogs.Seen.size() == 1; }));
  QCOMPARE(field.text(), shown.chopped(2));
  QCOMPARE(ReloadRequest(*window), selector.substr(0, selector.size() - 2));
  field.setFocus();
  // Both backspaces undo as one step, as a line edit merges erasing back. Undo brings the text
  // back above the limit, since it is not an edit that grows it.
  QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(field.text(), shown);
}

// Each row is a comma-separated list of keys sent to both a QLineEdit and the field.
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
  QTest::newRow("typing is undone at once") << "A,B,C,Ctrl+Z";
  QTest::newRow("words back to the start")
      << "Ctrl+Left,Ctrl+Left,Ctrl+Left,Ctrl+Left,Ctrl+Left,Ctrl+Left,Ctrl+Left,Ctrl+Left";
  QTest::newRow("words forward from the start")
      << "Home,Ctrl+Right,Ctrl+Right,Ctrl+Right,Ctrl+Right,Ctrl+Right,Ctrl+Right,Ctrl+Right";
}

void TstLongAddress::KeysEditAsInALineEdit() {
  QFETCH(QString, keys);
  // The space in "some path" and "x y" gives the word moves and word erasures a boundary that is
  // not punctuation.
  const QString start = "gopher://127.0.0.1:70/1/some path/x y";
  QLineEdit line;
  line.setText(start);
  TAddressEdit field("gopher://home/");
  field.setText(start);
  // Keys are split on commas, so no key here may contain a comma. QKeySequence parses names such
  // as "Ctrl+Left".
  for (const QString& key : keys.split(',')) {
    const QKeySequence sequence(key);
    QTest::keySequence(&line, sequence);
    QTest::keySequence(&field, sequence);
    // Comparing after every key pins a difference to the key that caused it, not only to the final
    // state.
    QCOMPARE(field.text(), line.text());
    QCOMPARE(field.cursorPosition(), line.cursorPosition());
    QCOMPARE(field.selectedText(), line.selectedText());
  }
}

namespace {

// The state a plain QLineEdit and the field must share.
#define COMPARE_WITH_LINE(field, line, step)                                               \
  do {                                                                                     \
    QVERIFY2((field).text() == (line).text(), qPrintable((step) + ": " + (field).text())); \
    QVERIFY2((field).cursorPosition() == (line).cursorPosition(),                          \
             qPrintable(QString("%1: caret %2, a line edit's %3")                          \
                            .arg(step)                                                     \
                            .arg((field).cursorPosition())                                 \
                            .arg((line).cursorPosition())));                               \
    QVERIFY2((field).selectedText() == (line).selectedText(),                              \
             qPrintable((step) + ": selected " + (field).selectedText()));                 \
  } while (false)

// A key, or "paste TEXT": TEXT put on the clipboard and pasted with the keyboard.
void Press(QWidget& widget, const QString& key) {
  // The "paste " prefix is 6 characters long. QKeySequence::Paste takes whatever binding the
  // platform uses for paste.
  if (key.startsWith("paste ")) {
    QGuiApplication::clipboard()->setText(key.mid(6));
    QTest::keySequence(&widget, QKeySequence::Paste);
  } else {
    QTest::keySequence(&widget, QKeySequence(key));
  }
}

}  // namespace

// undone lists the text after each Ctrl+Z in turn, ending at start. Its length is the number of
// undo steps the edit must have made.
void TstLongAddress::UndoTakesTheStepsOfALineEdit_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<QString>("keys");
  // The text after each undo, back to the start.
  QTest::addColumn<QStringList>("undone");
  // Typing over a selection and the typing after it are one step: a single undo gives "hello"
  // back.
  QTest::newRow("typing over a selection") << "hello"
                                           << "Ctrl+A,x,y,z" << QStringList{"hello"};
  // The paste is a step of its own: the first undo takes away "q", and the second takes away
  // "PASTE".
  QTest::newRow("a paste, then typing") << "ab"
                                        << "End,paste PASTE,q" << QStringList{"abPASTE", "ab"};
  QTest::newRow("a paste over a selection")
      << "ab"
      << "Ctrl+A,paste cd,paste ef" << QStringList{"cd", "ab"};
  QTest::newRow("a caret move ends a typing run")
      << ""
      << "a,b,c,Left,Right,x,y,z" << QStringList{"abc", ""};
  QTest::newRow("typing, then erasing back")
      << "hello"
      << "End,a,b,Backspace,Backspace,Backspace" << QStringList{"helloab", "hello"};
  // Two Del presses leave "llo" and x makes "xllo". The erasing forward and the typing undo
  // separately.
  QTest::newRow("erasing forward, then typing") << "hello"
                                                << "Home,Del,Del,x" << QStringList{"llo", "hello"};
  // Del then Backspace leaves "cd". Erasing forward and erasing back are two steps, undone to
  // "acd" and then "abcd".
  QTest::newRow("erasing forward, then back")
      << "abcd"
      << "Home,Right,Del,Backspace" << QStringList{"acd", "abcd"};
  // Shift+Ctrl+Left selects "world". Its erasure and the Backspace after it are one step, ending
  // at "hello", so one undo restores "hello world".
  QTest::newRow("a selection erased, with the erasing after it")
      << "hello world"
      << "End,Shift+Ctrl+Left,Backspace,Backspace,a" << QStringList{"hello", "hello world"};
  // Ctrl+Backspace leaves "one " and Backspace leaves "one"; both undo together in one step.
  QTest::newRow("a word erased, with the erasing after it")
      << "one two"
      << "End,Ctrl+Backspace,Backspace" << QStringList{"one two"};
  QTest::newRow("typing in two places")
      << "gopher://h/"
      << "End,1,/,x,Home,Ctrl+Right,y" << QStringList{"gopher://h/1/x", "gopher://h/"};
}

void TstLongAddress::UndoTakesTheStepsOfALineEdit() {
  QFETCH(QString, start);
  QFETCH(QString, keys);
  QFETCH(QStringList, undone);
  QLineEdit line;
  line.setText(start);
  TAddressEdit field("gopher://home/");
  field.setText(start);
  auto both = [&](const QString& key) {
    Press(line, key);
    Press(field, key);
  };
  for (const QString& key : keys.split(',')) {
    both(key);
    COMPARE_WITH_LINE(field, line, key);
  }
  // The final text, which the last redo must reach.
  const QString edited = field.text();
  for (const QString& text : undone) {
    both("Ctrl+Z");
    COMPARE_WITH_LINE(field, line, QString("undo"));
    QCOMPARE(field.text(), text);
  }
  // No undo is left, so undone named every step.
  QVERIFY(!field.isUndoAvailable());
  // Redo takes the same steps forward. (A line edit may leave its caret past the text's end
  // there; the field's goes to the end of what was redone.)
  for (qsizetype i = undone.size() - 2; i >= -1; --i) {
    both("Ctrl+Shift+Z");
    // The caret is not compared with the line edit's here, for the reason given above.
    QCOMPARE(field.text(), line.text());
    QCOMPARE(field.text(), i >= 0 ? undone[i] : edited);
    QVERIFY(!field.hasSelectedText());
  }
  QVERIFY(!field.isRedoAvailable());
}

void TstLongAddress::ASelectionEndsAtItsEdge_data() {
  QTest::addColumn<QString>("keys");
  QTest::addColumn<int>("caret");
  // The length of the address used below, checked at the test's start.
  const int end = 22;
  QTest::newRow("all, then left") << "Ctrl+A,Left" << 0;
  QTest::newRow("all, then right") << "Ctrl+A,Right" << end;
  QTest::newRow("to the start, then right") << "Shift+Home,Right" << end;
  QTest::newRow("to the start, then left") << "Shift+Home,Left" << 0;
  QTest::newRow("a word forward, then left") << "Home,Shift+Ctrl+Right,Left" << 0;
  // Two Shift+Left presses select "/x" from 20 to 22. Right ends the selection at its right edge,
  // 22, and A typed there leaves the caret at 23.
  QTest::newRow("two back, then right, then type") << "Shift+Left,Shift+Left,Right,A" << end + 1;
  // Left ends the selection at 20, and B typed there leaves the caret at 21.
  QTest::newRow("two back, then left, then type") << "Shift+Left,Shift+Left,Left,B" << end - 1;
  QTest::newRow("without a selection, one back") << "Left" << end - 1;
}

// As a line edit on X11 and every browser; the offscreen platform's line edit follows Windows,
// which moves one character from the caret, so it is no guide here.
void TstLongAddress::ASelectionEndsAtItsEdge() {
  QFETCH(QString, keys);
  QFETCH(int, caret);
  const QString address = "gopher://127.0.0.1/1/x";
  QCOMPARE(address.size(), 22);
  TAddressEdit field("gopher://home/");
  field.setText(address);
  for (const QString& key : keys.split(',')) Press(field, key);
  QCOMPARE(field.cursorPosition(), caret);
  QVERIFY(!field.hasSelectedText());
  // What is typed then lands at the caret.
  if (field.text().size() > address.size())
    QCOMPARE(QString(field.text()).remove(caret - 1, 1), address);
}

// For each character, double-clicks a quarter of the way into it, in both a QLineEdit and the
// field, and compares what each selects.
void TstLongAddress::DoubleClickSelectsARunAsALineEdit() {
  const QString address = "gopher://host.example:70/1/a b..c";
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* line = new QLineEdit;
  auto* field = new TAddressEdit("gopher://home/");
  line->setFont(field->font());
  layout->addWidget(line);
  layout->addWidget(field);
  window.resize(900, 100);
  window.show();
  // Positions and clicks need real geometry, which the widgets only have once shown and exposed.
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  line->setText(address);
  field->setText(address);
  QStringList seen;
  QStringList differ;
  for (int i = 0; i < address.size(); ++i) {
    // A quarter into the character, in each: the caret position nearest is before it.
    line->setCursorPosition(i);
    // QLineEdit has no per-character rect, so character i is taken to span from the caret
    // rectangle at i to the one at i + 1. This holds for an ASCII address.
    const int lineLeft = line->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    line->setCursorPosition(i + 1);
    const int lineRight = line->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    const QRect drawn = field->CharacterRect(i);
    // Far apart from the last, so that none is a triple click.
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() - 2, 5));
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 2, 5));
    // Each read before the other takes the focus, which ends a line edit's selection.
    QTest::mouseDClick(line, Qt::LeftButton, {}, QPoint(lineLeft + (lineRight - lineLeft) / 4, 10));
    const QString lineSelected = line->selectedText();
    QTest::mouseDClick(field, Qt::LeftButton, {},
                       QPoint(drawn.left() + drawn.width() / 4, drawn.center().y()));
    // Differences are collected rather than failed at once, so one run reports every index where
    // the two disagree.
    if (field->selectedText() != lineSelected)
      differ << QString("at %1: \"%2\", a line edit \"%3\"")
                    .arg(i)
                    .arg(field->selectedText(), lineSelected);
    seen << field->selectedText();
  }
  QVERIFY2(differ.isEmpty(), qPrintable(differ.join("; ")));
  QCOMPARE(seen[6], QString("://"));
  QCOMPARE(seen[9], QString("host"));
  QCOMPARE(seen[30], QString(".."));
}

void TstLongAddress::KeysThatInsertNothing_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::newRow("Alt+H") << int(Qt::Key_H) << int(Qt::AltModifier);
  QTest::newRow("Alt+Shift+G") << int(Qt::Key_G) << int(Qt::AltModifier | Qt::ShiftModifier);
  QTest::newRow("Ctrl+H") << int(Qt::Key_H) << int(Qt::ControlModifier);
}

void TstLongAddress::KeysThatInsertNothing() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  TAddressEdit field("gopher://home/");
  field.setText("gopher://h/");
  // With everything selected, an inserted letter would replace it all. Text and selection staying
  // the same shows nothing was inserted.
  field.selectAll();
  QTest::keyClick(&field, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
  QCOMPARE(field.text(), QString("gopher://h/"));
  QCOMPARE(field.selectedText(), QString("gopher://h/"));
  // The same letter without the modifier is typed.
  QTest::keyClick(&field, static_cast<Qt::Key>(key));
  // The same key without the modifier replaces the selection with one letter. So the selection was
  // live and the checks above had something to catch.
  QCOMPARE(field.text().size(), 1);
}

void TstLongAddress::CtrlUClearsTheLineOntoTheClipboard() {
  TAddressEdit field("gopher://home/");
  field.setText("gopher://h/1/x");
  field.setCursorPosition(5);
  QGuiApplication::clipboard()->setText("before");
  // The caret is at 5, yet the whole line is cut, not only the part before the caret.
  QTest::keyClick(&field, Qt::Key_U, Qt::ControlModifier);
  QCOMPARE(field.text(), QString());
  QCOMPARE(QGuiApplication::clipboard()->text(), QString("gopher://h/1/x"));
  QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(field.text(), QString("gopher://h/1/x"));
  // Undo brings the text back selected.
  QCOMPARE(field.selectedText(), QString("gopher://h/1/x"));
  // On an empty field, nothing happens and the clipboard stays.
  field.clear();
  QTest::keyClick(&field, Qt::Key_U, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), QString("gopher://h/1/x"));
  // On an empty field the clipboard keeps the previous cut, and no undo step is recorded.
  QVERIFY(!field.isUndoAvailable());
}

void TstLongAddress::PastedAndDroppedLineBreaksAreDropped_data() {
  QTest::addColumn<bool>("drop");
  QTest::addColumn<QString>("given");
  QTest::addColumn<QString>("held");
  QTest::newRow("pasted, a trailing line feed") << false << "gopher://h/x\n"
                                                << "gopher://h/x";
  QTest::newRow("pasted, CR LF inside") << false << "gopher://h/a\r\nb\r\n"
                                        << "gopher://h/ab";
  // A paste of nothing but a line break still replaces the selection, leaving the field empty.
  QTest::newRow("pasted, only a line break over the selection") << false << "\n"
                                                                << "";
  QTest::newRow("dropped, a trailing line feed") << true << "gopher://h/x\r\n"
                                                 << "gopher://h/x";
}

void TstLongAddress::PastedAndDroppedLineBreaksAreDropped() {
  QFETCH(bool, drop);
  QFETCH(QString, given);
  QFETCH(QString, held);
  TAddressEdit field("gopher://home/");
  field.resize(782, 36);
  field.setText("old");
  // The paste rows replace the selected "old". The drop row clears the field first, so its result
  // is the dropped text alone.
  field.selectAll();
  if (drop) {
    field.clear();
    QMimeData data;
    data.setText(given);
    // A drop goes where the drag entered.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&field, &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&field, &event);
  } else {
    QGuiApplication::clipboard()->setText(given);
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
  }
  QCOMPARE(field.text(), held);
  // What the clipboard holds is left alone.
  if (!drop) QCOMPARE(QGuiApplication::clipboard()->text(), given);
}

// Pastes an address ending in a line feed and presses Return. The request carries "/x" with no
// line break and no message is shown.
void TstLongAddress::ALineBreakPastedInTheWindowNeverReachesTheRequest() {
  TDialogCloser dialogs;
  TSite site;
  site.Set("", "iHome\r\n.\r\n");
  site.Set("/x", "iThere\r\n.\r\n");
  auto window = OpenWindow(site);
  QVERIFY(window);
  TAddressEdit& field = window->Address();
  field.clear();
  QGuiApplication::clipboard()->setText(QString::fromStdString(SiteAddress(site) + "/x\n"));
  QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(&field, Qt::Key_Return);
  QCOMPARE(window->Requests.back().Request, std::string("/x"));
  QVERIFY(dialogs.Seen.empty());
  // A mebibyte of address with line breaks besides fits: only what is kept counts.
  const std::string start = SiteAddress(site) + "/";
  // Exactly kMax units before the breaks. The eight CR LF pairs add 16 more, inserted at 40, 1040,
  // ... 7040, all inside the run of 'y', and they must not count towards the limit.
  QString address =
      QString::fromStdString(start) + QString(kMax - static_cast<qsizetype>(start.size()), 'y');
  QString broken = address;
  for (int i = 0; i < 8; ++i) broken.insert(40 + i * 1000, "\r\n");
  field.clear();
  QGuiApplication::clipboard()->setText(broken);
  QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(field.text(), address);
  // Runs the posted events, so a refusal message posted by the paste would be seen here.
  QCoreApplication::processEvents();
  QVERIFY(dialogs.Seen.empty());
}

void TstLongAddress::TabIntoTheFieldSelectsTheAddress() {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* before = new QLineEdit;
  auto* field = new TAddressEdit("gopher://home/");
  auto* after = new QLineEdit;
  layout->addWidget(before);
  layout->addWidget(field);
  layout->addWidget(after);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  field->setText("gopher://h/1/x");
  // Moving the caret off 0 first makes the selected-all state below a result of the Tab, not of
  // the text as it was set.
  field->setCursorPosition(3);
  before->setFocus();
  QTest::keyClick(before, Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), field);
  QCOMPARE(field->selectedText(), QString("gopher://h/1/x"));
  // Back in from the other side too.
  QTest::keyClick(field, Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), after);
  QTest::keyClick(after, Qt::Key_Backtab);
  QCOMPARE(QApplication::focusWidget(), field);
  QCOMPARE(field->selectedText(), QString("gopher://h/1/x"));
  // A click puts the caret where it points and selects nothing.
  before->setFocus();
  // One pixel into character 2 is nearest its left edge, so the click puts the caret at 2.
  QTest::mouseClick(field, Qt::LeftButton, {}, field->CharacterRect(2).topLeft() + QPoint(1, 5));
  QCOMPARE(QApplication::focusWidget(), field);
  QVERIFY(!field->hasSelectedText());
  QCOMPARE(field->cursorPosition(), 2);
}

void TstLongAddress::SelectAllIsOfferedUnlessAllIsSelected_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("length");
  QTest::addColumn<bool>("offered");
  QTest::newRow("nothing selected") << "gopher://h/" << 0 << 0 << true;
  QTest::newRow("part selected") << "gopher://h/" << 2 << 3 << true;
  QTest::newRow("all selected") << "gopher://h/" << 0 << 11 << false;
  QTest::newRow("empty") << "" << 0 << 0 << false;
}

void TstLongAddress::SelectAllIsOfferedUnlessAllIsSelected() {
  QFETCH(QString, text);
  QFETCH(int, from);
  QFETCH(int, length);
  QFETCH(bool, offered);
  TAddressEdit field("gopher://home/");
  field.resize(782, 36);
  field.show();
  QVERIFY(QTest::qWaitForWindowExposed(&field));
  field.setText(text);
  field.setSelection(from, length);
  // -1 stays only if the menu or its select-all action was never found, which fails against either
  // expected value.
  int seen = -1;
  // The context menu runs its own event loop inside sendEvent. This zero timer fires inside that
  // loop, reads the action, and closes the menu so sendEvent can return.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    if (auto* all = menu->findChild<QAction*>("select-all")) seen = all->isEnabled();
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), field.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&field, &event);
  QCOMPARE(seen, int(offered));
}

void TstLongAddress::TheInputMethodFollowsTheCaret() {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* field = new TAddressEdit("gopher://home/");
  auto* line = new QLineEdit;
  layout->addWidget(field);
  layout->addWidget(line);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  field->setFocus();
  // The focus reaches the field through the window system, so it is polled.
  QTRY_COMPARE(QGuiApplication::focusObject(), field);
  QInputMethod* method = QGuiApplication::inputMethod();
  QSignalSpy moved(method, &QInputMethod::cursorRectangleChanged);
  field->setText("gopher://h/1/x");
  QTest::keyClick(field, Qt::Key_Home);
  QVERIFY(!moved.isEmpty());
  // Later positions are measured from the caret at Home. That removes where the field sits in the
  // window from the comparison.
  const qreal start = method->cursorRectangle().x();
  // Each key that moves the caret or types tells the input method, which finds it where drawn.
  const std::pair<Qt::Key, int> steps[] = {{Qt::Key_Right, 1},
                                           {Qt::Key_Right, 2},
                                           {Qt::Key_A, 3},
                                           {Qt::Key_Backspace, 2},
                                           {Qt::Key_End, 14}};
  for (const auto& [key, caret] : steps) {
    moved.clear();
    QTest::keyClick(field, key);
    QVERIFY2(!moved.isEmpty(), qPrintable(QString("caret %1").arg(caret)));
    // At the end no character follows the caret, so its place is one past the right edge of the
    // last character.
    const int drawnAt = caret < field->text().size() ? field->CharacterRect(caret).left()
                                                     : field->CharacterRect(caret - 1).right() + 1;
    QCOMPARE(qRound(method->cursorRectangle().x() - start),
             drawnAt - field->CharacterRect(0).left());
  }
  // The text around the caret, the caret and the selection's other end, as a line edit gives.
  line->setText(field->text());
  // Negative length selects backwards: (9, -5) puts the anchor at 9 and the caret at 4. (0, 0)
  // leaves no selection.
  for (const auto& [from, length] : {std::pair{3, 4}, std::pair{9, -5}, std::pair{0, 0}}) {
    field->setSelection(from, length);
    line->setSelection(from, length);
    for (const Qt::InputMethodQuery query :
         {Qt::ImSurroundingText, Qt::ImCursorPosition, Qt::ImAnchorPosition, Qt::ImCurrentSelection,
          Qt::ImAbsolutePosition, Qt::ImTextBeforeCursor, Qt::ImTextAfterCursor, Qt::ImReadOnly})
      QVERIFY2(field->inputMethodQuery(query) == line->inputMethodQuery(query),
               qPrintable(QString("query %1 for %2,%3: %4")
                              .arg(int(query))
                              .arg(from)
                              .arg(length)
                              .arg(field->inputMethodQuery(query).toString())));
  }
}

namespace {

// What screen readers are told about one object, as "kind at" entries.
class TToldToReaders {
 public:
  // installUpdateHandler takes a plain function, so the watched object and the list live in static
  // members. Only one recorder can be active at a time.
  explicit TToldToReaders(QObject* object) {
    object_ = object;
    told_ = &Told;
    // Accessibility is switched on for the recording and set back to its earlier state afterwards.
    wasActive_ = QAccessible::isActive();
    QAccessible::setActive(true);
    // The handler in place before is kept and reinstalled by the destructor.
    previous_ = QAccessible::installUpdateHandler(&Record);
  }
  ~TToldToReaders() {
    QAccessible::installUpdateHandler(previous_);
    QAccessible::setActive(wasActive_);
    // Cleared last, so an event arriving after the recorder is gone is dropped, not written to a
    // destroyed list.
    told_ = nullptr;
  }
  QStringList Told;

 private:
  static void Record(QAccessibleEvent* event) {
    // Events about any other object are ignored.
    if (!told_ || event->object() != object_) return;
    switch (event->type()) {
      case QAccessible::TextInserted:
        *told_ << QString("inserted %1")
                      .arg(static_cast<QAccessibleTextInsertEvent*>(event)->changePosition());
        break;
      case QAccessible::TextRemoved:
        *told_ << QString("removed %1")
                      .arg(static_cast<QAccessibleTextRemoveEvent*>(event)->changePosition());
        break;
      case QAccessible::TextUpdated:
        *told_ << QString("updated %1")
                      .arg(static_cast<QAccessibleTextUpdateEvent*>(event)->changePosition());
        break;
      case QAccessible::TextSelectionChanged: {
        auto* selected = static_cast<QAccessibleTextSelectionEvent*>(event);
        *told_ << QString("selected %1-%2")
                      .arg(selected->selectionStart())
                      .arg(selected->selectionEnd());
        break;
      }
      case QAccessible::TextCaretMoved:
        *told_ << QString("caret %1")
                      .arg(static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition());
        break;
      // Other event kinds, such as focus or state changes, are not recorded, so the expected lists
      // name text and caret events only.
      default:
        break;
    }
  }
  static inline QObject* object_ = nullptr;
  static inline QStringList* told_ = nullptr;
  QAccessible::UpdateHandler previous_ = nullptr;
  bool wasActive_ = false;
};

}  // namespace

// The field starts as "abcde" with the caret at 5 after setText.
void TstLongAddress::ScreenReadersHearEveryChangeAndTheCaretAfterIt_data() {
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QStringList>("told");
  QTest::newRow("typing") << "a" << QStringList{"inserted 5", "caret 6"};
  QTest::newRow("erasing back") << "Backspace" << QStringList{"removed 4", "caret 4"};
  // Del at 0 moves nothing, yet the caret is reported again after the removal.
  QTest::newRow("erasing forward") << "Home,Del" << QStringList{"caret 0", "removed 0", "caret 0"};
  // Shift+Left selects 4-5 with the caret at 4. Typing b over it is one "updated" at 4, not a
  // removal and an insertion, then the empty selection and the caret at 5.
  QTest::newRow("typing over a selection")
      << "Shift+Left,b"
      << QStringList{"selected 4-5", "caret 4", "updated 4", "selected 5-5", "caret 5"};
  QTest::newRow("undo") << "c,Ctrl+Z"
                        << QStringList{"inserted 5", "caret 6", "removed 5", "caret 5"};
  QTest::newRow("moving") << "Left,Ctrl+Left" << QStringList{"caret 4", "caret 0"};
}

void TstLongAddress::ScreenReadersHearEveryChangeAndTheCaretAfterIt() {
  QFETCH(QString, keys);
  QFETCH(QStringList, told);
  // Events reach screen readers, and this test, only while a bridge to them is active.
  // (Qt's AT-SPI bridge, on X11, comes up once it reached the accessibility bus.)
  if (QGuiApplication::platformName() != "xcb" ||
      !QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000))
    QSKIP("no screen reader bridge on this platform");
  TAddressEdit field("gopher://home/");
  field.setText("abcde");
  // Made after setText, so the events of setting the text are not recorded.
  TToldToReaders readers(&field);
  for (const QString& key : keys.split(',')) Press(field, key);
  QCOMPARE(readers.Told, told);
}

void TstLongAddress::AKeyboardSelectionIsThePrimarySelection_data() {
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("selected");
  QTest::newRow("Shift+arrows") << "Shift+Left,Shift+Left"
                                << "/x";
  QTest::newRow("Shift+End") << "Home,Shift+End"
                             << "gopher://h/1/x";
  QTest::newRow("Shift+Ctrl+Right") << "Home,Shift+Ctrl+Right"
                                    << "gopher";
  QTest::newRow("Ctrl+A") << "Ctrl+A"
                          << "gopher://h/1/x";
}

void TstLongAddress::AKeyboardSelectionIsThePrimarySelection() {
  QFETCH(QString, keys);
  QFETCH(QString, selected);
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard->supportsSelection()) QSKIP("no primary selection on this platform");
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* field = new TAddressEdit("gopher://home/");
  auto* elsewhere = new QLineEdit;
  layout->addWidget(field);
  layout->addWidget(elsewhere);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  field->setText("gopher://h/1/x");
  // A known old value, so the check below cannot pass on what was already there.
  clipboard->setText("old", QClipboard::Selection);
  for (const QString& key : keys.split(',')) Press(*field, key);
  QCOMPARE(field->selectedText(), selected);
  // Polled, since the selection becomes readable through the X server only after the keys are
  // handled.
  QTRY_COMPARE(clipboard->text(QClipboard::Selection), selected);
  // A middle click elsewhere pastes it.
  QTest::mouseClick(elsewhere, Qt::MiddleButton, {}, QPoint(5, 5));
  QTRY_COMPARE(elsewhere->text(), selected);
}

// Creates the application and runs every private slot of the class, each _data slot first.
QTEST_MAIN(TstLongAddress)
#include "tst_long_address.moc"
