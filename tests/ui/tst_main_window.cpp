// The main window: start-up, its components and their places, the menu, and the commands' wiring.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include "nav/address.h"
#include "tests/ui/ui_harness.h"
#include "tolvane_settings.h"
#include "ui/content_view.h"
#include "ui/main_panel.h"
#include "ui/row_scroll_bar.h"

using namespace tolvane::nav;

namespace {

// The home menu served at the empty selector: an info line, one link to /docs, and the ".\r\n"
// line that closes a menu. The start-up checks expect its two lines to become two browser
// elements.
const std::string kHomeMenu = MenuLine('i', {"Welcome home", "", "error.host", "1"}) +
                              MenuLine('1', {"Docs", "/docs"}) + ".\r\n";

// Finds a descendant of root by object name and casts it to T, which defaults to QWidget.
// QObject::findChild searches recursively, so QActions are found too. On a miss it warns with the
// name and returns null, so a test stops at its own QVERIFY or dereference.
template <class T = QWidget>
T* Named(QObject& root, const char* name) {
  T* found = root.findChild<T*>(name);
  if (!found) qWarning("no component %s", name);
  return found;
}

}  // namespace

// QTEST_MAIN runs each private slot as a test case, in declaration order. A slot ending in _data
// supplies rows to the slot of the same name, which then runs once per row.
class TstMainWindow : public QObject {
  Q_OBJECT

 private slots:
  void BeforeShowingItWaitsWithItsStatusText();
  void StartUpAsksTheHomeServerForItsRootMenu();
  void StartUpFailureLeavesAnEmptyWindow();
  void StartUpEmptyAnswerReportsNothing();
  void ComponentsAtTheDesignSize_data();
  void ComponentsAtTheDesignSize();
  void FontsHintsAndPlaceholder();
  void MenuTree();
  void PointingAtMenuItemsKeepsTheStatusText();
  void ResizingStretchesTheAddressField_data();
  void ResizingStretchesTheAddressField();
  void CommandsNavigate_data();
  void CommandsNavigate();
  void OnlyReturnInTheAddressFieldNavigates();
  void BackOnToolbarAndMenuAlike();
  void HelpLinksOpenTheirPages_data();
  void HelpLinksOpenTheirPages();
  void EscapedErrorIsShownAndTheProgramGoesOn();
  void QuitClosesTheWindow();
};

// Built but not yet shown, the window already has its title, icon and waiting status text. Pending
// events alone do not make it ask the server anything, so the start-up request waits for the first
// show.
void TstMainWindow::BeforeShowingItWaitsWithItsStatusText() {
  TSite site;
  site.Set("", kHomeMenu);
  auto window = MakeWindow(site.Port());
  QCOMPARE(window->StatusText(), QString("Starting up, please wait."));
  QCOMPARE(window->windowTitle(), QString("Tolvane browser"));
  QVERIFY(!window->windowIcon().isNull());
  QCoreApplication::processEvents();
  QVERIFY(window->Requests.empty());
  QVERIFY(site.Requests().empty());
}

// The first show sends exactly one request. It is recorded as host and port 70 with an empty
// selector, and the site receives it as a bare CRLF line. The address field then shows the host
// with no port or path, and the start-up page is not added to history.
void TstMainWindow::StartUpAsksTheHomeServerForItsRootMenu() {
  TSite site;
  site.Set("", kHomeMenu);
  auto window = OpenWindow(site);
  QVERIFY(window);
  QCOMPARE(window->Requests.size(), 1u);
  const TRequestRecord& request = window->Requests[0];
  QCOMPARE(request.Host, std::string(TSite::Host()));
  QCOMPARE(request.Port, 70);
  QCOMPARE(request.Request, std::string());
  QVERIFY2(request.Exposed, "the window should be on the screen before the request goes out");
  QCOMPARE(site.Requests(), std::vector<std::string>{"\r\n"});
  QCOMPARE(window->Browser().Elements().size(), 2u);
  QCOMPARE(window->StatusText(), QString("Request loaded successfully."));
  QCOMPARE(window->Address().text(), QString("gopher://127.0.0.1"));
  QVERIFY(window->Browser().History().empty());

  // Only the first show starts up, and only once: the start-up fallback timer, which has run out
  // by the end of this wait, asks for nothing more.
  window->hide();
  window->show();
  // Waits one and a half times the fallback so the timer has surely fired. For a 2000 ms fallback,
  // the wait is 3000 ms.
  QTest::qWait(static_cast<int>((TMain::kStartUpFallback * 3 / 2).count()));
  QCOMPARE(window->Requests.size(), 1u);
}

// With a refused port, start-up ends with one critical dialog that has only an OK button. The
// status reads "Request failed!", there are no elements or history, and the address field is
// empty, with the home address only as placeholder.
void TstMainWindow::StartUpFailureLeavesAnEmptyWindow() {
  TDialogCloser dialogs;
  auto window = MakeWindow(RefusedLoopbackPort());
  QVERIFY(ShowAndStart(*window));
  QCOMPARE(dialogs.Seen.size(), 1u);
  QCOMPARE(dialogs.Seen[0].Title, QString("Failed to get data"));
  QVERIFY2(dialogs.Seen[0].Text.startsWith("Failed to get data: "),
           qPrintable(dialogs.Seen[0].Text));
  QCOMPARE(dialogs.Seen[0].Icon, QMessageBox::Critical);
  QCOMPARE(dialogs.Seen[0].Buttons, 1);
  QVERIFY(dialogs.Seen[0].HasOk);
  QCOMPARE(window->StatusText(), QString("Request failed!"));
  QVERIFY(window->Browser().Elements().empty());
  QVERIFY(window->Browser().History().empty());
  QCOMPARE(window->Address().text(), QString());
  QCOMPARE(window->Address().placeholderText(), QString("gopher://127.0.0.1/"));

  // Back has nothing to go back to.
  QTest::mouseClick(Named<QToolButton>(*window, "sbBack"), Qt::LeftButton);
  // Both Back paths are tried on an empty history. The request count staying at 1 and no second
  // dialog show that neither path sends a request.
  Named<QAction>(*window, "miBack")->trigger();
  QCoreApplication::processEvents();
  QCOMPARE(window->Requests.size(), 1u);
  QCOMPARE(dialogs.Seen.size(), 1u);
}

// A server that closes without sending anything is not treated as an error. No dialog appears, and
// the status stays at its waiting text rather than the success text.
void TstMainWindow::StartUpEmptyAnswerReportsNothing() {
  TDialogCloser dialogs;
  TSite site;  // no page at all: the server closes without a byte
  auto window = OpenWindow(site);
  QVERIFY(window);
  QCOMPARE(site.Requests(), std::vector<std::string>{"\r\n"});
  QVERIFY(dialogs.Seen.empty());
  QCOMPARE(window->StatusText(), QString("Starting up, please wait."));
  QVERIFY(window->Browser().Elements().empty());
  QCOMPARE(window->Address().text(), QString());
}

// Row names double as object names, and each rectangle is relative to the widget's parent. At
// width 950 the address field runs from x 124 to 906, and Go sits at 910, that is 950 - 40. The
// 3-pixel side bar pushes plMain to x 3 with width 947.
void TstMainWindow::ComponentsAtTheDesignSize_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("geometry");
  // Toolbar children relative to the toolbar; the rest relative to the client area.
  QTest::newRow("plToolbar") << "plToolbar" << QRect(0, 0, 950, 40);
  QTest::newRow("edAddress") << "edAddress" << QRect(124, 2, 782, 36);
  QTest::newRow("sbBack") << "sbBack" << QRect(4, 2, 36, 36);
  QTest::newRow("sbReload") << "sbReload" << QRect(44, 2, 36, 36);
  QTest::newRow("sbHome") << "sbHome" << QRect(83, 2, 36, 36);
  QTest::newRow("sbGo") << "sbGo" << QRect(910, 2, 36, 36);
  QTest::newRow("spSideBar") << "spSideBar" << QRect(0, 40, 3, 420);
  QTest::newRow("plMain") << "plMain" << QRect(3, 40, 947, 420);
  // Inside plMain's single-line border, with the bar hidden on a short page.
  QTest::newRow("pbContents") << "pbContents" << QRect(1, 1, 945, 418);
}

// Before checking the row, it pins down the layout the data assumes: a 950x460 client area (40
// toolbar + 420 panel), an 18-pixel status bar, 945x418 panel contents and a hidden scroll bar.
void TstMainWindow::ComponentsAtTheDesignSize() {
  QFETCH(QString, name);
  QFETCH(QRect, geometry);
  TSite site;
  site.Set("", kHomeMenu);
  auto window = OpenWindow(site);
  QVERIFY(window);
  QCOMPARE(window->centralWidget()->size(), QSize(950, 460));
  QCOMPARE(window->Status().height(), 18);
  // In Qt, bottom() is top + height - 1, so + 1 places the status bar on the first pixel row below
  // the central widget, with no gap.
  QCOMPARE(window->Status().geometry().top(), window->centralWidget()->geometry().bottom() + 1);
  QCOMPARE(window->Panel().contentsRect().size(), QSize(945, 418));
  QVERIFY(!window->Bar().isVisible());
  QWidget* widget = Named(*window, qPrintable(name));
  QVERIFY(widget);
  QCOMPARE(widget->geometry(), geometry);
}

void TstMainWindow::FontsHintsAndPlaceholder() {
  TSite site;
  site.Set("", kHomeMenu);
  auto window = OpenWindow(site);
  QVERIFY(window);
  // QFontInfo reports the font actually resolved. These checks therefore fail if the requested
  // family is substituted, instead of only echoing what was asked for.
  const QFont address = window->Address().font();
  QCOMPARE(address.pixelSize(), 23);
  QCOMPARE(QFontInfo(address).family(), QString("Fira Code"));
  const QFont view = window->View().font();
  QCOMPARE(view.pixelSize(), 16);
  QCOMPARE(QFontInfo(view).family(), QString("Fira Code Light"));
  QVERIFY(QFontInfo(view).fixedPitch());

  QCOMPARE(window->Address().toolTip(),
           QString("Gopher hole address in the format \"gopher://hostname:port/path\"."));
  QCOMPARE(Named(*window, "sbBack")->toolTip(), QString("Go back"));
  QCOMPARE(Named(*window, "sbReload")->toolTip(), QString("Reload the current address."));
  QCOMPARE(Named(*window, "sbGo")->toolTip(), QString("Go to the specified gopher address"));
  QCOMPARE(Named(*window, "sbHome")->toolTip(), QString());
  QCOMPARE(window->Address().placeholderText(), QString("gopher://127.0.0.1/"));
  // Each of the four toolbar buttons must have an icon, drawn at 28x28 inside its 36x36 box.
  for (const char* button : {"sbBack", "sbReload", "sbHome", "sbGo"}) {
    auto* tool = Named<QToolButton>(*window, button);
    QVERIFY(tool);
    QVERIFY2(!tool->icon().isNull(), button);
    QCOMPARE(tool->iconSize(), QSize(28, 28));
  }
}

void TstMainWindow::MenuTree() {
  TSite site;
  auto window = MakeWindow(site.Port());
  QMenuBar* bar = window->menuBar();
  QCOMPARE(bar->objectName(), QString("mmMain"));
  // Turns a menu's actions into captions, with "-" for each separator, so separator positions are
  // compared along with the texts.
  auto captions = [](const QList<QAction*>& actions) {
    QStringList list;
    for (QAction* action : actions) list << (action->isSeparator() ? "-" : action->text());
    return list;
  };
  // The menus carry their Alt letters; the words drawn stay File, Go and Help.
  QCOMPARE(captions(bar->actions()), (QStringList{"&File", "&Go", "&Help"}));
  QMenu* file = bar->actions()[0]->menu();
  QMenu* go = bar->actions()[1]->menu();
  QMenu* help = bar->actions()[2]->menu();
  QCOMPARE(captions(file->actions()), (QStringList{"Save page ...", "&Quit"}));
  QCOMPARE(captions(go->actions()),
           (QStringList{"Home", "-", "&Back", "&Reload", "-", "Magical Fish (gopher)"}));
  QCOMPARE(captions(help->actions()), (QStringList{"Gopher", "-", "About"}));
  QMenu* gopher = help->actions()[0]->menu();
  QVERIFY(gopher);
  QCOMPARE(captions(gopher->actions()),
           (QStringList{"RFC 1436", "RFC 4266", "How to Gopher", "Running a Gopher Server"}));
  // Each object name is paired with the menu that must directly hold that action. Each action must
  // be found, must be in that menu, and must carry no keyboard shortcut.
  const std::vector<std::pair<const char*, QMenu*>> named = {
      {"miSave", file},   {"miQuit", file},        {"miHomepage", go},        {"miBack", go},
      {"miReload", go},   {"miMagicalFish", go},   {"miGopher", help},        {"mi1436", gopher},
      {"mi4266", gopher}, {"miGophHowto", gopher}, {"miGophRunning", gopher}, {"miAbout", help}};
  for (const auto& [name, menu] : named) {
    auto* action = Named<QAction>(*window, name);
    QVERIFY2(action, name);
    QVERIFY2(menu->actions().contains(action), name);
    QVERIFY2(action->shortcut().isEmpty(), name);
  }
}

// QAction::showStatusText sends the action's status tip to the given widget, as hovering does. The
// window must not let that replace the current text; one action is tried from each menu and from
// the Gopher submenu.
void TstMainWindow::PointingAtMenuItemsKeepsTheStatusText() {
  TSite site;
  site.Set("", kHomeMenu);
  auto window = MakeWindow(site.Port());
  window->SetStatusText("Request loaded successfully.");
  for (const char* name : {"miSave", "miBack", "mi1436", "miAbout"}) {
    auto* action = Named<QAction>(*window, name);
    QVERIFY2(action, name);
    action->showStatusText(window->menuBar());
    QCOMPARE(window->StatusText(), QString("Request loaded successfully."));
  }
}

// Heights cover the client area only; the test adds the menu bar itself. The design height 478 is
// 460 plus the 18-pixel status bar.
void TstMainWindow::ResizingStretchesTheAddressField_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  QTest::newRow("design size") << 950 << 478;
  QTest::newRow("wider and taller") << 1300 << 700;
  QTest::newRow("narrower and lower") << 640 << 300;
}

void TstMainWindow::ResizingStretchesTheAddressField() {
  QFETCH(int, width);
  QFETCH(int, height);
  TSite site;
  site.Set("", kHomeMenu);
  auto window = OpenWindow(site);
  QVERIFY(window);
  // The menu bar's height depends on style and fonts, so it is measured instead of assumed.
  const int menu = window->menuBar()->height();
  window->resize(width, menu + height);
  // Polls until the resize reaches the central widget, since layout can be applied on later
  // events.
  QTRY_COMPARE(window->centralWidget()->width(), width);
  // Only the address field stretches: x stays at 124, and its right end stays 44 pixels from the
  // edge (Go's 36 plus two 4-pixel gaps). At width 1300 it is 1132 wide, and Go is at 1260.
  QCOMPARE(window->Address().geometry(), QRect(124, 2, width - 168, 36));
  QCOMPARE(Named(*window, "sbGo")->geometry(), QRect(width - 40, 2, 36, 36));
  QCOMPARE(Named(*window, "sbBack")->geometry(), QRect(4, 2, 36, 36));
  QCOMPARE(Named(*window, "sbReload")->geometry(), QRect(44, 2, 36, 36));
  QCOMPARE(Named(*window, "sbHome")->geometry(), QRect(83, 2, 36, 36));
  QCOMPARE(Named(*window, "plToolbar")->height(), 40);
  QCOMPARE(window->Status().height(), 18);
  // The panel fills the space between toolbar and status bar, and the view is 2 pixels shorter for
  // the panel's border. At height 700: panel 642, view 640, page size 640 / 24 = 26 rows. At
  // height 300: view 240, page size 10.
  QCOMPARE(window->Panel().geometry(), QRect(3, 40, width - 3, height - 40 - 18));
  QCOMPARE(window->View().height(), height - 40 - 18 - 2);
  QCOMPARE(window->Bar().PageSize(), (height - 40 - 18 - 2) / 24);
}

// Typing letters, space, arrows, Tab or Escape must send nothing. Both the window's record and the
// site's count stay at 2. Only Enter then adds a request, for the typed address.
void TstMainWindow::OnlyReturnInTheAddressFieldNavigates() {
  TSite site;
  site.Set("", kHomeMenu);
  site.Set("/docs", kHomeMenu);
  auto window = OpenWindow(site);
  QVERIFY(window);
  Visit(*window, site, "/docs");
  QCOMPARE(window->Requests.size(), 2u);
  for (Qt::Key key : {Qt::Key_A, Qt::Key_Space, Qt::Key_Down, Qt::Key_Tab, Qt::Key_Escape})
    QTest::keyClick(&window->Address(), key);
  QCOMPARE(window->Requests.size(), 2u);
  QCOMPARE(site.Requests().size(), 2u);
  window->Address().setText(QString::fromStdString("gopher://" + std::string(TSite::Host()) + ":" +
                                                   std::to_string(site.Port()) + "/docs"));
  QTest::keyClick(&window->Address(), Qt::Key_Enter);  // the keypad's
  QCOMPARE(window->Requests.size(), 3u);
  QCOMPARE(site.Requests().back(), std::string("/docs\r\n"));
}

// Port 0 means the site's own port, known only at run time. historyGrowth is the number of entries
// the command adds: navigating adds one, reloading adds none.
void TstMainWindow::CommandsNavigate_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("wantPort");
  QTest::addColumn<QString>("wantSelector");
  QTest::addColumn<int>("historyGrowth");
  // The field holds the site's /docs address (port filled in by the test) unless typed is set.
  QTest::newRow("Go button") << "sbGo"
                             << "" << 0 << "/docs" << 1;
  QTest::newRow("Return") << "Return"
                          << "" << 0 << "/docs" << 1;
  QTest::newRow("Reload button") << "sbReload"
                                 << "" << 0 << "/docs" << 0;
  QTest::newRow("Reload menu") << "miReload"
                               << "" << 0 << "/docs" << 0;
  // Reload sends whatever the field holds, here /typed, rather than the page last loaded. PORT is
  // replaced with the site's port before typing.
  QTest::newRow("Reload what was typed") << "sbReload"
                                         << "gopher://127.0.0.1:PORT/typed" << 0 << "/typed" << 0;
  // Home, its menu item and the bookmark all expect selector "/" on port 70.
  QTest::newRow("Home button") << "sbHome"
                               << "" << 70 << "/" << 1;
  QTest::newRow("Home menu") << "miHomepage"
                             << "" << 70 << "/" << 1;
  QTest::newRow("bookmark") << "miMagicalFish"
                            << "" << 70 << "/" << 1;
}

void TstMainWindow::CommandsNavigate() {
  QFETCH(QString, command);
  QFETCH(QString, typed);
  QFETCH(int, wantPort);
  QFETCH(QString, wantSelector);
  QFETCH(int, historyGrowth);
  TSite site;
  site.Set("", kHomeMenu);
  site.Set("/", kHomeMenu);
  site.Set("/docs", kHomeMenu);
  site.Set("/typed", kHomeMenu);
  auto window = OpenWindow(site);
  QVERIFY(window);
  Visit(*window, site, "/docs");
  QCOMPARE(window->Requests.size(), 2u);
  // History is measured after the /docs visit, so the final check counts only the command's
  // effect.
  const size_t history = window->Browser().History().size();
  const QString port = QString::number(site.Port());
  if (!typed.isEmpty()) window->Address().setText(QString(typed).replace("PORT", port));

  // Return presses the key in the field, names starting with "sb" click the toolbar button, and
  // anything else triggers the named menu action.
  if (command == "Return")
    QTest::keyClick(&window->Address(), Qt::Key_Return);
  else if (command.startsWith("sb"))
    QTest::mouseClick(Named<QToolButton>(*window, qPrintable(command)), Qt::LeftButton);
  else
    Named<QAction>(*window, qPrintable(command))->trigger();

  QCOMPARE(window->Requests.size(), 3u);
  QCOMPARE(window->Requests[2].Host, std::string(TSite::Host()));
  // A wantPort of 0 stands for site.Port(), e.g. a home row expects 70, while Go expects the
  // site's listening port.
  QCOMPARE(window->Requests[2].Port, wantPort ? wantPort : site.Port());
  QCOMPARE(QString::fromStdString(window->Requests[2].Request), wantSelector);
  QCOMPARE(window->Browser().History().size(), history + historyGrowth);
  QCOMPARE(window->StatusText(), QString("Request loaded successfully."));
}

// Two visits leave two history entries. The first Back returns to /a with its full address in the
// field. The second returns to the start-up page (empty selector, port 70, address without port)
// and empties history. A third Back sends nothing.
void TstMainWindow::BackOnToolbarAndMenuAlike() {
  TSite site;
  site.Set("", kHomeMenu);
  site.Set("/a", kHomeMenu);
  site.Set("/b", kHomeMenu);
  auto window = OpenWindow(site);
  QVERIFY(window);
  Visit(*window, site, "/a");
  Visit(*window, site, "/b");
  QCOMPARE(window->Browser().History().size(), 2u);
  const QString prefix = "gopher://127.0.0.1:" + QString::number(site.Port());

  // Alternating the menu action and the toolbar button shows that both step through the same
  // history.
  Named<QAction>(*window, "miBack")->trigger();
  QCOMPARE(window->Requests.back().Request, std::string("/a"));
  QCOMPARE(window->Address().text(), prefix + "/a");
  QTest::mouseClick(Named<QToolButton>(*window, "sbBack"), Qt::LeftButton);
  QCOMPARE(window->Requests.back().Request, std::string());
  QCOMPARE(window->Requests.back().Port, 70);
  QCOMPARE(window->Address().text(), QString("gopher://127.0.0.1"));
  QVERIFY(window->Browser().History().empty());
  const size_t requests = window->Requests.size();
  QTest::mouseClick(Named<QToolButton>(*window, "sbBack"), Qt::LeftButton);
  QCOMPARE(window->Requests.size(), requests);
}

void TstMainWindow::HelpLinksOpenTheirPages_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<QString>("address");
  QTest::newRow("RFC 1436") << "mi1436" << kHelpRfc1436Url;
  QTest::newRow("RFC 4266") << "mi4266" << kHelpRfc4266Url;
  QTest::newRow("How to Gopher") << "miGophHowto" << kHelpHowtoUrl;
  QTest::newRow("Running a server") << "miGophRunning" << kHelpServerUrl;
}

void TstMainWindow::HelpLinksOpenTheirPages() {
  QFETCH(QString, item);
  QFETCH(QString, address);
  // The window is never shown, so no start-up request is made. Triggering the item must pass
  // exactly its URL to the recorder and send no gopher request.
  TUrlRecorder urls;
  TSite site;
  auto window = MakeWindow(site.Port());
  Named<QAction>(*window, qPrintable(item))->trigger();
  QCOMPARE(urls.Urls, QList<QUrl>{QUrl(address)});
  QVERIFY(window->Requests.empty());
}

void TstMainWindow::EscapedErrorIsShownAndTheProgramGoesOn() {
  // The port is far beyond any integer range. The expected message is taken from ResolveAddress
  // itself rather than written into the test.
  const std::string tooLarge = "gopher://127.0.0.1:99999999999999999999999/";
  std::string expected;
  try {
    ResolveAddress(tooLarge);
  } catch (const std::exception& error) {
    expected = error.what();
  }
  // If ResolveAddress returned without throwing, expected stays empty and the test stops here.
  QVERIFY2(!expected.empty(), "the address should not resolve");

  TDialogCloser dialogs;
  TSite site;
  site.Set("", kHomeMenu);
  site.Set("/docs", kHomeMenu);
  auto window = OpenWindow(site);
  QVERIFY(window);
  window->Address().setText(QString::fromStdString(tooLarge));
  // Pressing Return on the bad address shows a critical dialog titled "Tolvane" whose text is
  // exactly the exception's message. No request is sent, so the count stays at the start-up 1.
  QTest::keyClick(&window->Address(), Qt::Key_Return);
  QCOMPARE(dialogs.Seen.size(), 1u);
  QCOMPARE(dialogs.Seen[0].Title, QString("Tolvane"));
  QCOMPARE(dialogs.Seen[0].Text, QString::fromStdString(expected));
  QCOMPARE(dialogs.Seen[0].Icon, QMessageBox::Critical);
  QCOMPARE(dialogs.Seen[0].Buttons, 1);
  QCOMPARE(window->Requests.size(), 1u);

  // After the error dialog, ordinary navigation still works and reports success.
  Visit(*window, site, "/docs");
  QCOMPARE(window->Requests.size(), 2u);
  QCOMPARE(window->StatusText(), QString("Request loaded successfully."));
}

void TstMainWindow::QuitClosesTheWindow() {
  TSite site;
  site.Set("", kHomeMenu);
  auto window = OpenWindow(site);
  QVERIFY(window);
  // The check is only that Quit leaves the window no longer visible.
  Named<QAction>(*window, "miQuit")->trigger();
  QVERIFY(!window->isVisible());
}

QTEST_MAIN(TstMainWindow)
#include "tst_main_window.moc"
