// What screen readers and automation get from the real window: component names, the content view
// as a list of rows with their kinds and actions, the keyboard's current row and its mark, and
// the status bar's and address field's text.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "tests/ui/ui_harness.h"
#include "ui/content_view.h"
#include "ui/content_view_accessible.h"
#include "ui/find_bar.h"
#include "ui/main_panel.h"
#include "ui/row_scroll_bar.h"

using namespace tolvane::model;

namespace {

// The loopback host the site serves on, used for menu rows that name their own host and for typed
// addresses.
const std::string kHost = TSite::Host();
// The one colour every changed pixel of the focus mark must have in
// FocusMarkFramesTheCurrentRowOnly.
const QRgb kDarkGrey = qRgb(0x44, 0x44, 0x44);

QAccessibleInterface* Face(QObject* object) {
  return QAccessible::queryAccessibleInterface(object);
}

// The view's interface as its own class, for the row cache count that only it offers.
TContentViewAccessible* List(TTestMain& window) {
  return dynamic_cast<TContentViewAccessible*>(Face(&window.View()));
}

QString Name(QAccessibleInterface* face) {
  return face ? face->text(QAccessible::Name) : QString("<none>");
}

// The first `count` rows as "name | kind".
QStringList RowsRead(TTestMain& window, int count) {
  QStringList rows;
  for (int i = 0; i < count; ++i) {
    QAccessibleInterface* row = List(window)->child(i);
    rows << (row ? Name(row) + " | " + row->text(QAccessible::Description) : QString("<none>"));
  }
  return rows;
}

// Whether pixel (x, y) lies on the outline that marks row band `band`.
bool OnOutline(const QRect& band, int x, int y) {
  const bool across = x >= 1 && x <= band.width() - 2;
  const bool down = y >= band.top() && y <= band.bottom();
  return (across && (y == band.top() || y == band.bottom())) ||
         (down && (x == 1 || x == band.width() - 2));
}

// Ends the test program, saying what was asked, if an answer takes longer than its limit: a
// question that never returns would otherwise hang the test for good.
class TWatchdog {
 public:
  // The thread holds the lock except while waiting; wait_for returns false only when the limit
  // passes with neither stop_ nor fed_ set, and each wake clears fed_, so every question must be
  // fed in within its own limit.
  explicit TWatchdog(std::chrono::seconds limit)
      : thread_([this, limit] {
          std::unique_lock lock(mutex_);
          while (!stop_)
            if (!woken_.wait_for(lock, limit, [this] { return stop_ || fed_; })) {
              std::fprintf(stderr, "FAIL: no answer within %lld s to %s\n",
                           static_cast<long long>(limit.count()), asked_.c_str());
              // _Exit ends the process at once without running destructors or exit handlers, so a
              // main thread stuck inside a question cannot hold the exit back.
              std::_Exit(1);
            } else {
              fed_ = false;
            }
        }) {}
  // stop_ is set under the lock so the thread sees it on waking; join waits for the thread to
  // leave its loop before the members go.
  ~TWatchdog() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    woken_.notify_all();
    thread_.join();
  }
  // A new question is asked: the limit starts again.
  void Asking(std::string what) {
    {
      std::lock_guard lock(mutex_);
      asked_ = std::move(what);
      fed_ = true;
    }
    woken_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  std::string asked_;
  bool fed_ = false;
  bool stop_ = false;
  // Declared last, so the mutex, condition and flags exist before the thread starts using them,
  // and the destructor joins it before they are destroyed.
  std::thread thread_;
};

// The accessible faces that read text, by what they are, in a window showing a page.
std::map<QString, QAccessibleInterface*> TextFaces(TTestMain& window) {
  return {{"address field", Face(&window.Address())},
          {"find field", Face(&window.FindBar().Field())},
          {"row", List(window)->child(0)},
          {"status bar", Face(&window.Status())}};
}

// What the window announced last, through the status bar's notification.
QString Announced(TTestMain& window) {
  return Face(&window.Status())->child(1)->text(QAccessible::Name);
}

}  // namespace

// Show, Visit and site_ come from TWindowTest.
class TstAccessibility : public TWindowTest {
  Q_OBJECT

 private slots:
  void ComponentsKeepTheirObjectNamesAndGetSpokenNames_data();
  void ComponentsKeepTheirObjectNamesAndGetSpokenNames();
  void MenuItemsAreNamedWithoutTheirMnemonicMark();
  void ASmallMenuReadsRowByRow();
  void RowNamesAreCutAndCleanedForSpeech();
  void AWidgetShownOverTheRowsComesAfterThem();
  void PressSendsTheRequestThatAClickSends_data();
  void PressSendsTheRequestThatAClickSends();
  void PressAnswersTheCallerBeforeFollowing();
  void WebLinkPressOpensWhatAClickOpens();
  void RowsThatGoNowhereOfferNoPress();
  void AMillionRowsCostNothingUntilAskedFor();
  void AnOldPageRowIsGoneOnceTheNextIsShown();
  void TabGoesFromTheAddressToTheRows();
  void UpDownAndReturnFollowTheChosenRow();
  void KeysMoveTheCurrentRowAndKeepItInView_data();
  void KeysMoveTheCurrentRowAndKeepItInView();
  void BackStartsTheKeyboardWhereTheViewStands();
  void FocusMarkFramesTheCurrentRowOnly();
  void StatusBarTextIsReadable();
  void AddressTextIsReadable();
  void EveryTextQuestionIsAnsweredInTime_data();
  void EveryTextQuestionIsAnsweredInTime();
  void AttributeRunsCoverTheWholeText();
  void StatusBarMessageIsItsLabelChild();
  void PagesAndFailuresAreAnnounced();
  void FindResultsAreAnnounced();
  void DownInTheAddressGoesToTheRows();
  void AltLettersOpenTheMenusAndTypeNothing();
  void AboutWindowDescriptionSaysWhatItShows();

 private:
  // Shows the window active, with the keyboard focus in the content view.
  bool FocusRows(TTestMain& window);
};

// Tab from the address field is the user's way into the rows; processEvents lets the focus change
// arrive before hasFocus is read. False if the window never became active.
bool TstAccessibility::FocusRows(TTestMain& window) {
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) return false;
  window.Address().setFocus();
  QTest::keyClick(&window.Address(), Qt::Key_Tab);
  QCoreApplication::processEvents();
  return window.View().hasFocus();
}

void TstAccessibility::ComponentsKeepTheirObjectNamesAndGetSpokenNames_data() {
  QTest::addColumn<QString>("object");
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("role");
  QTest::addColumn<QString>("description");
  // A role of -1 and an empty description mean those are not checked for that row.
  const int any = -1;
  QTest::newRow("toolbar") << "plToolbar"
                           << "Toolbar" << any << "";
  QTest::newRow("address") << "edAddress"
                           << "Address" << int(QAccessible::EditableText)
                           << "Gopher hole address in the format \"gopher://hostname:port/path\".";
  QTest::newRow("back") << "sbBack"
                        << "Back" << int(QAccessible::Button) << "Go back";
  QTest::newRow("reload") << "sbReload"
                          << "Reload" << int(QAccessible::Button) << "Reload the current address.";
  QTest::newRow("home") << "sbHome"
                        << "Home" << int(QAccessible::Button) << "Go to the home address";
  QTest::newRow("go") << "sbGo"
                      << "Go" << int(QAccessible::Button) << "Go to the specified gopher address";
  QTest::newRow("side bar") << "spSideBar"
                            << "Side bar" << any << "";
  QTest::newRow("panel") << "plMain"
                         << "Page" << any << "";
  QTest::newRow("view") << "pbContents"
                        << "Page contents" << int(QAccessible::List) << "";
  QTest::newRow("scroll bar") << "sbScroll"
                              << "Scroll" << int(QAccessible::ScrollBar) << "";
  QTest::newRow("status bar") << "sbMain"
                              << "Status" << int(QAccessible::StatusBar) << "";
  QTest::newRow("menu bar") << "mmMain"
                            << "Menu bar" << int(QAccessible::MenuBar) << "";
}

void TstAccessibility::ComponentsKeepTheirObjectNamesAndGetSpokenNames() {
  QFETCH(QString, object);
  QFETCH(QString, name);
  QFETCH(int, role);
  QFETCH(QString, description);
  auto window = Show(".\r\n");
  QVERIFY(window);
  auto* widget = window->findChild<QWidget*>(object);
  QVERIFY2(widget, qPrintable(object));
  QAccessibleInterface* face = Face(widget);
  QVERIFY(face);
  QCOMPARE(face->text(QAccessible::Name), name);
  if (role >= 0) QCOMPARE(int(face->role()), role);
  if (!description.isEmpty()) QCOMPARE(face->text(QAccessible::Description), description);
}

void TstAccessibility::MenuItemsAreNamedWithoutTheirMnemonicMark() {
  auto window = Show(".\r\n");
  QVERIFY(window);
  std::map<QString, QString> spoken;
  // The menu bar and every menu, so top-level items and the items within them are both read.
  QList<QObject*> holders{window->menuBar()};
  for (QMenu* menu : window->findChildren<QMenu*>()) holders << menu;
  for (QObject* holder : holders) {
    QAccessibleInterface* face = Face(holder);
    QVERIFY(face);
    for (int i = 0; i < face->childCount(); ++i) {
      // Only children backed by a QAction count; separators are skipped.
      auto* action = qobject_cast<QAction*>(face->child(i)->object());
      if (action && !action->isSeparator())
        spoken[action->objectName()] = face->child(i)->text(QAccessible::Name);
    }
  }
  const std::map<QString, QString> expected{
      {"MenuItem1", "File"},
      {"miSave", "Save page ..."},
      {"miQuit", "Quit"},
      {"MenuItem2", "Go"},
      {"miHomepage", "Home"},
      {"miBack", "Back"},
      {"miReload", "Reload"},
      {"miMagicalFish", "Magical Fish (gopher)"},
      {"MenuItem4", "Help"},
      {"miGopher", "Gopher"},
      {"mi1436", "RFC 1436"},
      {"mi4266", "RFC 4266"},
      {"miGophHowto", "How to Gopher"},
      {"miGophRunning", "Running a Gopher Server"},
      {"miAbout", "About"},
  };
  // The map compares whole, so an extra, missing or renamed item fails as well as a wrong name.
  QCOMPARE(spoken, expected);
}

void TstAccessibility::ASmallMenuReadsRowByRow() {
  // The bare "\r\n" line gives a row with no text, read as information, and type g reads as
  // unknown.
  auto window = Show(MenuLine('i', {"Welcome to the hole", "", kHost, "70"}) +
                     MenuLine('1', {"Phlog", "/phlog"}) + MenuLine('0', {"Read me", "/readme"}) +
                     MenuLine('9', {"Archive", "/a.tgz"}) +
                     MenuLine('5', {"Old archive", "/a.zip"}) + MenuLine('I', {"Photo", "/p.jpg"}) +
                     MenuLine('g', {"Gif", "/p.gif"}) + MenuLine('7', {"Search", "/search"}) +
                     MenuLine('h', {"Web", "URL:http://example.org/"}) + "\r\n" +
                     MenuLine('3', {"Error"}) + ".\r\n");
  QVERIFY(window);
  TContentViewAccessible* list = List(*window);
  QVERIFY(list);
  QCOMPARE(int(list->role()), int(QAccessible::List));
  QCOMPARE(list->childCount(), 11);
  QCOMPARE(RowsRead(*window, 11), QStringList({
                                      "Welcome to the hole | information",
                                      "Phlog | menu",
                                      "Read me | text document",
                                      "Archive | binary file",
                                      "Old archive | binary file",
                                      "Photo | image",
                                      "Gif | unknown",
                                      "Search | search",
                                      "Web | web link",
                                      " | information",
                                      "Error | unknown",
                                  }));
  // Outside 0 to 10, on either side, there is no row.
  QCOMPARE(list->child(11), nullptr);
  QCOMPARE(list->child(-1), nullptr);
  for (int i = 0; i < 11; ++i) {
    QAccessibleInterface* row = list->child(i);
    QCOMPARE(int(row->role()), int(QAccessible::ListItem));
    QCOMPARE(row->parent(), list);
    QCOMPARE(list->indexOfChild(row), i);
    // Asked again, the same row is the same object, as screen readers expect.
    QCOMPARE(list->child(i), row);
  }
  // Each row's place on the screen is its band, row 3 starting 72 pixels down the view.
  QCOMPARE(list->child(3)->rect(), QRect(window->View().mapToGlobal(QPoint(0, 3 * RowHeight)),
                                         QSize(window->View().width(), RowHeight)));
  // childAt takes screen coordinates; the centre of row 3's band gives row 3 back.
  QCOMPARE(list->childAt(list->child(3)->rect().center().x(), list->child(3)->rect().center().y()),
           list->child(3));
}

void TstAccessibility::RowNamesAreCutAndCleanedForSpeech() {
  // 100000 characters, which the spoken name cuts to 500.
  const std::string longText(100000, 'x');
  auto window = Show(MenuLine('i', {longText}) +
                     MenuLine('i', {"Gr\xC3\xBC\xC3\x9F"
                                    "e \xE6\x9D\xB1"}) +
                     MenuLine('i', {std::string("bell\x07"
                                                "esc\x1B"
                                                "nul") +
                                    '\0' + "end"}) +
                     MenuLine('i', {"bad \xFF byte"}) + ".\r\n");
  QVERIFY(window);
  TContentViewAccessible* list = List(*window);
  QCOMPARE(list->childCount(), 4);
  const QString cut = Name(list->child(0));
  QCOMPARE(cut, QString(500, 'x'));
  QCOMPARE(Name(list->child(1)), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                                   "e \xE6\x9D\xB1"));
  // Bell, escape and the NUL each become one space.
  QCOMPARE(Name(list->child(2)), QString("bell esc nul end"));
  // The lone 0xFF byte, not valid UTF-8, becomes the replacement character.
  QCOMPARE(Name(list->child(3)), QString("bad ") + QChar(0xFFFD) + " byte");
}

void TstAccessibility::AWidgetShownOverTheRowsComesAfterThem() {
  auto window = Show(NumberedMenu(3));
  QVERIFY(window);
  TContentViewAccessible* list = List(*window);
  QCOMPARE(list->childCount(), 3);
  // A child widget of the view at 10,30 and 200x20, so it covers view rows 30 to 49.
  QLabel label("Over the rows", &window->View());
  label.setGeometry(10, 30, 200, 20);
  label.show();
  // The label counts after the three rows, at index 3.
  QCOMPARE(list->childCount(), 4);
  QAccessibleInterface* over = list->child(3);
  QCOMPARE(over, Face(&label));
  QCOMPARE(list->indexOfChild(over), 3);
  QCOMPARE(over->parent(), list);
  // Where it lies, it answers rather than the row under it.
  const QPoint inside = window->View().mapToGlobal(QPoint(50, 40));
  QCOMPARE(list->childAt(inside.x(), inside.y()), over);
  // y 60 lies below the label and inside row 2, which spans 48 to 71 with 24-pixel rows.
  const QPoint below = window->View().mapToGlobal(QPoint(50, 60));
  QCOMPARE(Name(list->childAt(below.x(), below.y())), QString("Row 2"));
  label.hide();
  // Hidden, it leaves the list, and its old interface is no longer a child.
  QCOMPARE(list->childCount(), 3);
  QCOMPARE(list->indexOfChild(over), -1);
  QCOMPARE(list->child(3), nullptr);
}

void TstAccessibility::PressSendsTheRequestThatAClickSends_data() {
  QTest::addColumn<char>("type");
  QTest::addColumn<QStringList>("fields");
  // The second field is the selector that both the click and the press must request.
  QTest::newRow("menu, selector only") << '1' << QStringList{"Sub", "/sub"};
  QTest::newRow("menu on another port") << '1' << QStringList{"Sub", "/sub", "127.0.0.1", "71"};
  QTest::newRow("text document") << '0' << QStringList{"Doc", "/doc.txt"};
  QTest::newRow("binary file") << '9' << QStringList{"Bin", "/file.bin"};
  QTest::newRow("image") << 'I' << QStringList{"Pic", "/pic.png"};
}

void TstAccessibility::PressSendsTheRequestThatAClickSends() {
  QFETCH(char, type);
  QFETCH(QStringList, fields);
  std::vector<std::string> line;
  for (const QString& field : fields) line.push_back(field.toStdString());
  site_->Set("/sub", NumberedMenu(2));
  site_->Set("/doc.txt", "Some text\r\n");
  site_->Set("/file.bin", "binary bytes");
  site_->Set("/pic.png", "picture bytes");
  auto window = Show(".\r\n");
  QVERIFY(window);
  // Port 71 leads to the same site, so the row that names another port is also answered.
  window->PortMap[71] = site_->Port();
  // Row 0 is the "Above" line, so the row under test is row 1.
  site_->Set("/menu", MenuLine('i', {"Above"}) + MenuLine(type, line) + ".\r\n");

  Visit(*window, *site_, "/menu");
  QCOMPARE(window->Browser().Elements().size(), 2u);
  // x 400, y RowHeight+7 lies inside row 1.
  QTest::mouseClick(&window->View(), Qt::LeftButton, {}, QPoint(400, RowHeight + 7));
  const TRequestRecord clicked = window->Requests.back();
  QCOMPARE(QString::fromStdString(clicked.Request), fields[1]);

  // Visited again so the press starts from the same page the click did.
  Visit(*window, *site_, "/menu");
  QCOMPARE(window->Browser().Elements().size(), 2u);
  const size_t before = window->Requests.size();
  QAccessibleInterface* row = List(*window)->child(1);
  QVERIFY(row && row->actionInterface());
  QCOMPARE(row->actionInterface()->actionNames().value(0),
           QAccessibleActionInterface::pressAction());
  row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  // QTRY because the press only queues the request, as PressAnswersTheCallerBeforeFollowing shows.
  QTRY_COMPARE(window->Requests.size(), before + 1);
  const TRequestRecord pressed = window->Requests.back();
  QCOMPARE(pressed.Host, clicked.Host);
  QCOMPARE(pressed.Port, clicked.Port);
  QCOMPARE(pressed.Request, clicked.Request);
  // Waits for the page to arrive before reading where the browser stands.
  QTRY_VERIFY(!window->Browser().Requesting());
  // Both arrive at the same place.
  QCOMPARE(window->Browser().CurrentSelector(), fields[1].toStdString());
}

void TstAccessibility::PressAnswersTheCallerBeforeFollowing() {
  site_->Set("/sub", NumberedMenu(3));
  auto window = Show(MenuLine('1', {"Sub", "/sub"}) + ".\r\n");
  QVERIFY(window);
  const size_t before = window->Requests.size();
  QAccessibleInterface* row = List(*window)->child(0);
  row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  // A screen reader's call returns at once; the request comes from the event loop.
  QCOMPARE(window->Requests.size(), before);
  QTRY_COMPARE(window->Requests.size(), before + 1);
  // The followed menu arrives with its three rows.
  QTRY_COMPARE(window->Browser().Elements().size(), 3u);
}

void TstAccessibility::WebLinkPressOpensWhatAClickOpens() {
  TUrlRecorder urls;
  auto window = Show(MenuLine('h', {"Web", "URL:https://example.org/page"}) + ".\r\n");
  QVERIFY(window);
  // A click at y 7 is on row 0; the recorder catches the address handed on.
  QTest::mouseClick(&window->View(), Qt::LeftButton, {}, QPoint(400, 7));
  QCOMPARE(urls.Urls.size(), 1);
  // The same row pressed through its accessible action must hand on the same address.
  QAccessibleInterface* row = List(*window)->child(0);
  QCOMPARE(row->text(QAccessible::Description), QString("web link"));
  // A row that opens something reports itself as linked.
  QVERIFY(row->state().linked);
  row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QTRY_COMPARE(urls.Urls.size(), 2);
  QCOMPARE(urls.Urls[1], urls.Urls[0]);
  QCOMPARE(urls.Urls[1], QUrl("https://example.org/page"));
}

void TstAccessibility::RowsThatGoNowhereOfferNoPress() {
  // A web link that names no web page is not handed on by a click, so it is no link either.
  auto window =
      Show(MenuLine('i', {"Info", "/i"}) + MenuLine('7', {"Search", "/s"}) +
           MenuLine('3', {"Error", "/e"}) + MenuLine('1', {"No selector"}) +
           MenuLine('h', {"No address"}) + MenuLine('h', {"Local file", "URL:file:///etc/passwd"}) +
           MenuLine('1', {"Menu", "/m"}) + ".\r\n");
  QVERIFY(window);
  TContentViewAccessible* list = List(*window);
  const QString press = QAccessibleActionInterface::pressAction();
  // Rows 0 to 5 are the six that go nowhere; row 6 is the only menu with a selector.
  for (int i = 0; i < 6; ++i) {
    QAccessibleInterface* row = list->child(i);
    QVERIFY2(!row->actionInterface()->actionNames().contains(press), qPrintable(Name(row)));
    QVERIFY2(!row->state().linked, qPrintable(Name(row)));
  }
  QVERIFY(list->child(6)->actionInterface()->actionNames().contains(press));
  QVERIFY(list->child(6)->state().linked);
  // Even asked to, a row that goes nowhere sends nothing and opens nothing.
  const size_t before = window->Requests.size();
  list->child(0)->actionInterface()->doAction(press);
  list->child(3)->actionInterface()->doAction(press);
  list->child(5)->actionInterface()->doAction(press);
  // Gives anything the presses queued time to run, so a request or opening would be counted.
  QTest::qWait(50);
  QCOMPARE(window->Requests.size(), before);
  QVERIFY(window->OpenedUrls.empty());
}

void TstAccessibility::AMillionRowsCostNothingUntilAskedFor() {
  auto window = Show(NumberedMenu(1000000));
  QVERIFY(window);
  TContentViewAccessible* list = List(*window);
  QCOMPARE(list->childCount(), 1000000);
  // No row interface exists until one is asked for.
  QCOMPARE(list->KeptRows(), 0u);
  // Asking for the last row builds that one interface and no other.
  QAccessibleInterface* last = list->child(999999);
  QCOMPARE(Name(last), QString("Row 999999"));
  QCOMPARE(list->indexOfChild(last), 999999);
  QCOMPARE(list->KeptRows(), 1u);
  // The view shows the top of the page, so the last row is offscreen and the first is not.
  QVERIFY(last->state().offscreen);
  QVERIFY(!list->child(0)->state().offscreen);
  // A reader walking far through the page keeps only the latest rows.
  for (int i = 0; i < 20000; ++i) QVERIFY(list->child(500000 + i));
  // After 20000 new rows the cache holds only its cap of row interfaces.
  QCOMPARE(list->KeptRows(), TContentViewAccessible::kMaxRowInterfaces);
  QAccessibleInterface* recent = list->child(519999);
  // The latest row is still cached, so asking again gives the same object.
  QCOMPARE(list->child(519999), recent);
  QCOMPARE(Name(recent), QString("Row 519999"));
}

void TstAccessibility::AnOldPageRowIsGoneOnceTheNextIsShown() {
  site_->Set("/other", MenuLine('i', {"Other page"}) + MenuLine('i', {"Second"}) + ".\r\n");
  auto window = Show(MenuLine('i', {"First page"}) + MenuLine('i', {"Second"}) + ".\r\n");
  QVERIFY(window);
  QAccessibleInterface* old = List(*window)->child(0);
  // The id is kept to show the old interface is unregistered once the page changes.
  const QAccessible::Id oldId = QAccessible::uniqueId(old);
  Visit(*window, *site_, "/other");
  QCOMPARE(window->Browser().Elements().size(), 2u);
  // Not yet asked for again: the old row says it is no longer valid rather than naming the new.
  QVERIFY(!old->isValid());
  QVERIFY(old->text(QAccessible::Name).isEmpty());
  QVERIFY(old->state().invalid);
  QCOMPARE(Name(List(*window)->child(0)), QString("Other page"));
  QCOMPARE(QAccessible::accessibleInterface(oldId), nullptr);
}

void TstAccessibility::TabGoesFromTheAddressToTheRows() {
  auto window = Show(NumberedMenu(5, '1'));
  QVERIFY(window);
  // Tab focus only, so a click alone never moves the keyboard into the view.
  QCOMPARE(window->View().focusPolicy(), Qt::TabFocus);
  QVERIFY(FocusRows(*window));
  // Entering by Tab makes row 0 current.
  QCOMPARE(window->View().CurrentRow(), 0);
  // The list reports its focused row.
  QAccessibleInterface* focused = List(*window)->focusChild();
  QCOMPARE(Name(focused), QString("Row 0"));
  QVERIFY(focused->state().focused);
  QVERIFY(!List(*window)->child(1)->state().focused);
  // A click on a row that goes nowhere leaves the focus where it was.
  window->Address().setFocus();
  site_->Set("/info", MenuLine('i', {"Just words"}) + ".\r\n");
  Visit(*window, *site_, "/info");
  // Row 0 of the info page goes nowhere; the click must not take the focus either.
  QTest::mouseClick(&window->View(), Qt::LeftButton, {}, QPoint(400, 7));
  QVERIFY(window->Address().hasFocus());
}

void TstAccessibility::UpDownAndReturnFollowTheChosenRow() {
  // Row 0 is Info and rows 1 to 5 are Row 0 to Row 4, so view rows run one ahead of the row names.
  auto window = Show(MenuLine('i', {"Info"}) + NumberedMenu(5, '1'));
  QVERIFY(window);
  site_->Set("/row/2", NumberedMenu(2));
  QVERIFY(FocusRows(*window));
  TContentView& view = window->View();
  const size_t before = window->Requests.size();
  // Return on a row that goes nowhere does nothing.
  QTest::keyClick(&view, Qt::Key_Return);
  QCOMPARE(window->Requests.size(), before);
  // Down four times and Up once goes 0, 1, 2, 3, 4, 3, so row 3, named Row 2, is current and
  // Return asks for /row/2.
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up})
    QTest::keyClick(&view, key);
  QCOMPARE(view.CurrentRow(), 3);
  QCOMPARE(Name(List(*window)->focusChild()), QString("Row 2"));
  QTest::keyClick(&view, Qt::Key_Return);
  QCOMPARE(window->Requests.size(), before + 1);
  QCOMPARE(window->Requests.back().Request, std::string("/row/2"));
  QCOMPARE(window->Browser().Elements().size(), 2u);
}

void TstAccessibility::KeysMoveTheCurrentRowAndKeepItInView_data() {
  QTest::addColumn<QList<int>>("keys");
  QTest::addColumn<int>("current");
  // Position is the scroll bar's value, the first row in view.
  QTest::addColumn<int>("position");
  // 100 rows, 17 whole rows in view.
  QTest::newRow("up at the top stays") << QList<int>{Qt::Key_Up} << 0 << 0;
  QTest::newRow("down within the view") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 2 << 0;
  // 17 Downs make row 17 current, one past the last whole row in view, so the view scrolls one
  // row.
  QTest::newRow("down past the bottom scrolls one") << QList<int>(17, Qt::Key_Down) << 17 << 1;
  // End makes row 99 current and scrolls to 83, which puts rows 83 to 99 in view: 17 rows.
  QTest::newRow("end") << QList<int>{Qt::Key_End} << 99 << 83;
  QTest::newRow("end, down stays") << QList<int>{Qt::Key_End, Qt::Key_Down} << 99 << 83;
  QTest::newRow("end, home") << QList<int>{Qt::Key_End, Qt::Key_Home} << 0 << 0;
  // Page Down moves 17 rows, from 0 to 17, and scrolls just enough to show it, to 1.
  QTest::newRow("page down") << QList<int>{Qt::Key_PageDown} << 17 << 1;
  // Page Down twice reaches 34 at position 18; Page Up goes back 17 rows to 17 and shows it at the
  // top.
  QTest::newRow("page down twice, page up")
      << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp} << 17 << 17;
  // From 99 at position 83, Page Up goes to 82 and scrolls it to the top.
  QTest::newRow("end, page up") << QList<int>{Qt::Key_End, Qt::Key_PageUp} << 82 << 82;
}

void TstAccessibility::KeysMoveTheCurrentRowAndKeepItInView() {
  QFETCH(QList<int>, keys);
  QFETCH(int, current);
  QFETCH(int, position);
  auto window = Show(NumberedMenu(100));
  QVERIFY(window);
  // 418 pixels give 17 whole rows of 24 pixels, the count the data rows assume.
  QCOMPARE(window->Panel().contentsRect().height(), 418);
  QVERIFY(FocusRows(*window));
  for (int key : keys) QTest::keyClick(&window->View(), Qt::Key(key));
  QCOMPARE(window->View().CurrentRow(), current);
  QCOMPARE(window->Bar().Position(), position);
  // The current row is one the view shows.
  QVERIFY(!List(*window)->child(current)->state().offscreen);
}

void TstAccessibility::BackStartsTheKeyboardWhereTheViewStands() {
  site_->Set("/row/60", "A text document\r\n");
  auto window = Show(NumberedMenu(100));
  QVERIFY(window);
  // Scrolled so row 60 is at the top; a click at y 5 then lands on row 60.
  window->Bar().SetPosition(60);
  QTest::mouseClick(&window->View(), Qt::LeftButton, {}, QPoint(80, 5));
  QCOMPARE(window->Requests.back().Request, std::string("/row/60"));
  QTest::mouseClick(window->findChild<QToolButton*>("sbBack"), Qt::LeftButton);
  // Back restores the scroll position the page had.
  QCOMPARE(window->Bar().Position(), 60);
  QVERIFY(FocusRows(*window));
  QTest::keyClick(&window->View(), Qt::Key_Down);
  // The keyboard starts at the top row in view, 60, so Down makes 61 current; 61 is already in
  // view, so the position stays.
  QCOMPARE(window->View().CurrentRow(), 61);
  QCOMPARE(window->Bar().Position(), 60);
}

void TstAccessibility::FocusMarkFramesTheCurrentRowOnly() {
  auto window =
      Show(MenuLine('1', {"Folder row", "/a"}) + MenuLine('9', {"Blue row", "/b"}) +
           MenuLine('I', {"Red row", "/c"}) + MenuLine('7', {"Green row", "/d"}) + ".\r\n");
  QVERIFY(window);
  TContentView& view = window->View();
  // Drawn before the view has the focus, as the ground to compare the marked drawings with.
  const QImage unfocused = Grab(view);
  QVERIFY(FocusRows(*window));
  const QImage first = Grab(view);
  QTest::keyClick(&view, Qt::Key_Down);
  const QImage second = Grab(view);
  QCOMPARE(first.size(), unfocused.size());

  // First with row 0 current, then row 1 after Down; each band is the current row's.
  for (const auto& [image, row] : {std::pair{&first, 0}, std::pair{&second, 1}}) {
    const QRect band(0, row * RowHeight, image->width(), RowHeight);
    int marked = 0;
    for (int y = 0; y < image->height(); ++y)
      for (int x = 0; x < image->width(); ++x) {
        const QRgb now = image->pixel(x, y);
        // Unchanged pixels are not part of the mark.
        if (now == unfocused.pixel(x, y)) continue;
        // Everything that changed lies on the band's outline and is the rows' dark grey.
        QVERIFY2(OnOutline(band, x, y), qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
        QCOMPARE(now, kDarkGrey);
        ++marked;
      }
    // Dotted all the way round: a good share of the outline's pixels are set.
    const int outline = 2 * (band.width() - 2) + 2 * (RowHeight - 2);
    QVERIFY2(marked > outline / 4 && marked < outline, qPrintable(QString::number(marked)));
    // Both ends of the top edge carry the mark.
    int left = 0, right = 0;
    // The top edge's pixels from x 1 to 39 and its last 39 before width-1, both inside the
    // outline's ends.
    for (int x = 1; x < 40; ++x) left += image->pixel(x, band.top()) == kDarkGrey;
    for (int x = band.width() - 40; x < band.width() - 1; ++x)
      right += image->pixel(x, band.top()) == kDarkGrey;
    QVERIFY(left >= 8 && right >= 8);
  }

  // Leaving the view takes the mark away.
  window->Address().setFocus();
  QTRY_VERIFY(!view.hasFocus());
  // Once the view loses the focus it draws as it did before.
  COMPARE_DRAWN(Grab(view), unfocused);
}

void TstAccessibility::StatusBarTextIsReadable() {
  auto window = Show(NumberedMenu(3));
  QVERIFY(window);
  QAccessibleInterface* status = Face(&window->Status());
  QVERIFY(status && status->textInterface());
  QAccessibleTextInterface* text = status->textInterface();
  QCOMPARE(text->text(0, text->characterCount()), QString("Request loaded successfully."));
  // Offsets run from 8 up to but not including 14, the word after "Request ".
  QCOMPARE(text->text(8, 14), QString("loaded"));
  // An end of -1 reads to the end of the text.
  QCOMPARE(text->text(0, -1), QString("Request loaded successfully."));
  QVERIFY(text->characterRect(0).isValid());
  // A request that fails changes what is read.
  window->Address().setText(
      QString("gopher://%1:%2/").arg(QString::fromStdString(kHost)).arg(RefusedLoopbackPort()));
  QTest::keyClick(&window->Address(), Qt::Key_Return);
  QTRY_COMPARE(window->StatusText(), QString("Request failed!"));
  // The readable text follows the change.
  QCOMPARE(text->text(0, text->characterCount()), QString("Request failed!"));
  // The interface's name stays Status whatever the text.
  QCOMPARE(status->text(QAccessible::Name), QString("Status"));
}

void TstAccessibility::AddressTextIsReadable() {
  auto window = Show(NumberedMenu(3));
  QVERIFY(window);
  site_->Set("/menu", NumberedMenu(2));
  Visit(*window, *site_, "/menu");
  QAccessibleTextInterface* text = Face(&window->Address())->textInterface();
  QVERIFY(text);
  // The address field shows the full address with the site's own port.
  const QString shown =
      QString("gopher://%1:%2/menu").arg(QString::fromStdString(kHost)).arg(site_->Port());
  QCOMPARE(window->Address().text(), shown);
  QCOMPARE(text->text(0, text->characterCount()), shown);
}

void TstAccessibility::EveryTextQuestionIsAnsweredInTime_data() {
  QTest::addColumn<QString>("face");
  QTest::addColumn<int>("boundary");
  const std::map<int, const char*> boundaries{{QAccessible::CharBoundary, "character"},
                                              {QAccessible::WordBoundary, "word"},
                                              {QAccessible::SentenceBoundary, "sentence"},
                                              {QAccessible::LineBoundary, "line"}};
  // Four faces times four boundaries give 16 rows, tagged like "row, word".
  for (const char* face : {"address field", "find field", "row", "status bar"})
    for (const auto& [boundary, name] : boundaries)
      QTest::newRow(QByteArray(face).append(", ").append(name).constData())
          << QString(face) << boundary;
}

// Every question at every offset, the end and past it included, is answered, each within a
// limit; the pieces are the text's own, hold the offset asked about, and walked from the start
// they make up the whole text.
void TstAccessibility::EveryTextQuestionIsAnsweredInTime() {
  QFETCH(QString, face);
  QFETCH(int, boundary);
  const auto kind = static_cast<QAccessible::TextBoundaryType>(boundary);
  auto window =
      Show(MenuLine('i', {"Welcome to the test hole. It is small.", "", kHost, "70"}) + ".\r\n");
  QVERIFY(window);
  // A short address, a find text with a double space and a row with two sentences give each
  // boundary kind something to split.
  window->Address().setText("gopher://127.0.0.1");
  window->FindBar().Open();
  window->FindBar().Field().setText("swept  today");
  QAccessibleTextInterface* text = TextFaces(*window)[face]->textInterface();
  QVERIFY(text);
  const QString whole = text->text(0, text->characterCount());
  QVERIFY(!whole.isEmpty());
  const int length = static_cast<int>(whole.size());

  // Twenty seconds per question; the limit restarts with each Asking.
  TWatchdog watchdog(std::chrono::seconds(20));
  using TQuestion =
      QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*, int*) const;
  const std::map<QString, TQuestion> questions{
      {"before", &QAccessibleTextInterface::textBeforeOffset},
      {"at", &QAccessibleTextInterface::textAtOffset},
      {"after", &QAccessibleTextInterface::textAfterOffset}};
  int answered = 0;
  // Offsets run two past the end, to cover the end and beyond it.
  for (int offset = 0; offset <= length + 2; ++offset) {
    for (const auto& [question, ask] : questions) {
      const QString asked =
          QString("%1 %2 offset %3 of %4").arg(face, question).arg(offset).arg(length);
      watchdog.Asking(asked.toStdString());
      int start = -1;
      int end = -1;
      // Calls the chosen member function through its pointer; start and end begin at -1 so an
      // answer that leaves them unset fails the check below.
      const QString piece = (text->*ask)(offset, kind, &start, &end);
      ++answered;
      QVERIFY2(0 <= start && start <= end && end <= length, qPrintable(asked));
      QCOMPARE(piece, whole.mid(start, end - start));
      // Offsets past the end are treated as the end.
      const int at = std::min(offset, length);
      // For words, sentences and lines the piece at an offset must hold that offset, or the last
      // character when the offset is at or past the end.
      if (question == "at" && kind != QAccessible::CharBoundary)
        QVERIFY2(start <= std::min(at, length - 1) && std::min(at, length - 1) < end,
                 qPrintable(asked));
      // The piece before ends at or before the offset.
      if (question == "before") QVERIFY2(end <= at, qPrintable(asked));
      // The piece after starts past the offset, or at the end when nothing follows.
      if (question == "after") QVERIFY2(start >= std::min(at + 1, length), qPrintable(asked));
    }
  }
  // Piece after piece from the start: the whole text, each piece non-empty.
  QString walked;
  int start = 0;
  int end = 0;
  // Each step asks for the piece after the previous one's start, and the call moves start and end
  // on to the new piece.
  QString piece = text->textAtOffset(0, kind, &start, &end);
  // A non-empty piece holds at least one character, so more than length steps would mean the walk
  // repeats; the bound stops it there.
  for (int pieces = 0; !piece.isEmpty() && pieces <= length; ++pieces) {
    walked += piece;
    piece = text->textAfterOffset(start, kind, &start, &end);
  }
  QCOMPARE(walked, whole);
  qInfo("%s: %d questions at offsets 0 to %d answered, each within the limit",
        qPrintable(QString(QTest::currentDataTag())), answered, length + 2);
}

void TstAccessibility::AttributeRunsCoverTheWholeText() {
  auto window = Show(NumberedMenu(3));
  QVERIFY(window);
  window->FindBar().Open();
  window->FindBar().Field().setText("row");
  for (const auto& [name, face] : TextFaces(*window)) {
    QAccessibleTextInterface* text = face->textInterface();
    QVERIFY2(text, qPrintable(name));
    const int length = text->characterCount();
    QVERIFY2(length > 0, qPrintable(name));
    for (int offset = 0; offset <= length; ++offset) {
      int start = -1;
      int end = -1;
      // No attributes at any offset, so one run must span 0 to the length, the end offset
      // included.
      QCOMPARE(text->attributes(offset, &start, &end), QString());
      QCOMPARE(start, 0);
      QCOMPARE(end, length);
    }
  }
}

void TstAccessibility::StatusBarMessageIsItsLabelChild() {
  auto window = Show(NumberedMenu(3));
  QVERIFY(window);
  QAccessibleInterface* status = Face(&window->Status());
  // Two children: the visible message and the notification.
  QCOMPARE(status->childCount(), 2);
  QAccessibleInterface* message = status->child(0);
  QCOMPARE(message->role(), QAccessible::StaticText);
  QCOMPARE(message->text(QAccessible::Name), QString("Request loaded successfully."));
  QVERIFY(!message->state().invisible);
  // On show where the bar draws it.
  QVERIFY(status->rect().contains(message->rect()));
  QCOMPARE(status->childAt(message->rect().center().x(), message->rect().center().y()), message);
  QCOMPARE(message->parent(), status);
  QCOMPARE(status->indexOfChild(message), 0);
  // The notification is heard, not seen.
  QAccessibleInterface* notification = status->child(1);
  QCOMPARE(notification->role(), QAccessible::Notification);
  QVERIFY(notification->state().invisible);
  QCOMPARE(status->indexOfChild(notification), 1);
  // The message child follows what the bar shows.
  window->Status().showMessage("Something else.");
  QCOMPARE(message->text(QAccessible::Name), QString("Something else."));
}

void TstAccessibility::PagesAndFailuresAreAnnounced() {
  auto window = Show(NumberedMenu(3));
  QVERIFY(window);
  // A page is told as its row count, its first row with text, and the status text.
  QCOMPARE(Announced(*window), QString("Page of 3 rows: Row 0. Request loaded successfully."));
  // The first row with text is the one told.
  site_->Set("/menu", MenuLine('i', {"", ""}) + MenuLine('i', {"Hello", ""}) + ".\r\n");
  Visit(*window, *site_, "/menu");
  QCOMPARE(Announced(*window), QString("Page of 2 rows: Hello. Request loaded successfully."));
  // The focus stays in the address field.
  QVERIFY(window->Address().hasFocus());
  window->Address().setText(
      QString("gopher://%1:%2/").arg(QString::fromStdString(kHost)).arg(RefusedLoopbackPort()));
  QTest::keyClick(&window->Address(), Qt::Key_Return);
  // A failure is told as the status text alone.
  QTRY_COMPARE(Announced(*window), QString("Request failed!"));
  // A row that ends a sentence gets no second full stop.
  site_->Set("/menu", MenuLine('i', {"One!", ""}) + ".\r\n");
  Visit(*window, *site_, "/menu");
  // One row is "1 row", and "One!" ends a sentence, so no full stop is added.
  QCOMPARE(Announced(*window), QString("Page of 1 row: One! Request loaded successfully."));
  site_->Set("/menu", ".\r\n");
  Visit(*window, *site_, "/menu");
  // A page with no rows is told as empty.
  QCOMPARE(Announced(*window), QString("Empty page. Request loaded successfully."));
}

void TstAccessibility::FindResultsAreAnnounced() {
  auto window = Show(NumberedMenu(5));
  QVERIFY(window);
  TFindBar& find = window->FindBar();
  QStringList heard;
  // Collects the find bar's announcements in order.
  connect(&find, &TFindBar::Announce, &find, [&heard](const QString& text) { heard << text; });
  find.Open();
  QTest::keyClicks(&find.Field(), "Row 3");
  // Each letter that changes the match is told, the last one here.
  QTRY_VERIFY(!heard.isEmpty() && heard.last() == "Row 3. 1 of 1");
  // The first letter, R, already matches all five rows and tells the first.
  QCOMPARE(heard.first(), QString("Row 0. 1 of 5"));
  // Only the last letter changes the match to Row 3, so it is told once.
  QCOMPARE(heard.count("Row 3. 1 of 1"), 1);
  QCOMPARE(Announced(*window), QString("Row 3. 1 of 1"));
  // Each Return or F3 is answered, though the match stays the same.
  const qsizetype before = heard.size();
  QTest::keyClick(&find.Field(), Qt::Key_Return);
  QTRY_COMPARE(heard.size(), before + 1);
  QCOMPARE(heard.last(), QString("Row 3. 1 of 1"));
  // "Row " matches all five again, so the first of five is told.
  QTest::keyClick(&find.Field(), Qt::Key_Backspace);
  QTRY_COMPARE(heard.last(), QString("Row 0. 1 of 5"));
  // FindNext moves on to the second match.
  find.FindNext();
  QTRY_COMPARE(heard.last(), QString("Row 1. 2 of 5"));
  // "Row x" matches nothing.
  QTest::keyClicks(&find.Field(), "x");
  QTRY_COMPARE(heard.last(), QString("No matches"));
  QCOMPARE(Announced(*window), QString("No matches"));
}

void TstAccessibility::DownInTheAddressGoesToTheRows() {
  auto window = Show(NumberedMenu(5));
  QVERIFY(window);
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  QTRY_VERIFY(window->Address().hasFocus());
  // Down in the address field moves the focus to the rows, with row 0 current.
  QTest::keyClick(&window->Address(), Qt::Key_Down);
  QTRY_VERIFY(window->View().hasFocus());
  QAccessibleInterface* focused = List(*window)->focusChild();
  QVERIFY(focused);
  QCOMPARE(Name(focused), QString("Row 0"));
  // Other keys still edit the address.
  window->Address().setFocus();
  // With Shift held, Down stays with the field.
  QTest::keyClick(&window->Address(), Qt::Key_Down, Qt::ShiftModifier);
  QVERIFY(window->Address().hasFocus());
}

void TstAccessibility::AltLettersOpenTheMenusAndTypeNothing() {
  auto window = Show(NumberedMenu(2));
  QVERIFY(window);
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  // Each menu's caption marks its Alt letter.
  const std::map<Qt::Key, std::pair<QString, QString>> menus{{Qt::Key_F, {"MenuItem1", "&File"}},
                                                             {Qt::Key_G, {"MenuItem2", "&Go"}},
                                                             {Qt::Key_H, {"MenuItem4", "&Help"}}};
  for (const auto& [key, menu] : menus) {
    const auto& [name, caption] = menu;
    QAction* action = window->findChild<QAction*>(name);
    QVERIFY(action && action->menu());
    QCOMPARE(action->text(), caption);
    QTest::keyClick(window.get(), key, Qt::AltModifier);
    QTRY_VERIFY2(action->menu()->isVisible(), qPrintable(name));
    // Closed before the next key, so each menu is opened from the menu bar alone.
    action->menu()->close();
    QTRY_VERIFY(!action->menu()->isVisible());
  }
  // The captions as drawn are the same words.
  QStringList captions;
  // remove('&') gives the words as drawn, without the mnemonic mark.
  for (QAction* action : window->menuBar()->actions()) captions << action->text().remove('&');
  QCOMPARE(captions, (QStringList{"File", "Go", "Help"}));
  // The find field types nothing for Alt+letter.
  window->FindBar().Open();
  QLineEdit& field = window->FindBar().Field();
  QTest::keyClicks(&field, "ab");
  // No menu has Q as its Alt letter, and the field must still type no q for it.
  QTest::keyClick(&field, Qt::Key_Q, Qt::AltModifier);
  QCOMPARE(field.text(), QString("ab"));
}

void TstAccessibility::AboutWindowDescriptionSaysWhatItShows() {
  auto window = Show(NumberedMenu(2));
  QVERIFY(window);
  TfrmAbout& about = window->About();
  QAccessibleInterface* face = Face(&about);
  // The dialog's description must contain each label's text, so a reader hears everything the
  // window shows.
  const QString description = face->text(QAccessible::Description);
  for (const QLabel* label : {about.Label1, about.lblVersion, about.Label5, about.Label6,
                              about.lblDescription, about.Label2, about.lblHomepageURL})
    QVERIFY2(description.contains(label->text()), qPrintable(label->text()));
  // The link's label labels the link, so the window has no loose label to be read instead.
  QVERIFY(!Face(about.Label2)->relations(QAccessible::Labelled).isEmpty());
}

QTEST_MAIN(TstAccessibility)
#include "tst_accessibility.moc"
