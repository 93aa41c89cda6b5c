// The window's keyboard shortcuts: each acts as its button or menu item, the menu items carry
// none themselves, and none but Esc acts while a request runs.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "tests/ui/ui_harness.h"
#include "ui/content_view.h"
#include "ui/find_bar.h"
#include "ui/main_panel.h"
#include "ui/request_runner.h"

namespace {

// Two rows, a menu at /docs and a text at /read; each test serves this same menu for several
// selectors.
const std::string kMenu = MenuLine('1', {"Docs", "/docs"}) + MenuLine('0', {"Read", "/read"});

// Builds an address on the loopback host with the site's actual port, so a request reaches the
// test server.
std::string SiteAddress(const TSite& site, const std::string& selector) {
  return "gopher://127.0.0.1:" + std::to_string(site.Port()) + selector;
}

// A key as the user presses it: to whatever has the focus, through the window's shortcuts.
void Press(TTestMain& window, const QKeySequence& keys) {
  // With no focus widget, the key goes to the window itself.
  QWidget* focus = QApplication::focusWidget();
  QTest::keySequence(focus ? focus : &window, keys);
}

// Opens a window on the site, shortens its read timeout and waits until it is active. It returns
// null if the window does not open or never becomes active, so every caller checks it with
// QVERIFY.
std::unique_ptr<TTestMain> ActiveWindow(TSite& site) {
  auto window = OpenWindow(site);
  if (!window) return nullptr;
  // A request that nothing stops ends soon, as a failure.
  TRequestLimits limits;
  // Three seconds bounds any request a test fails to stop, so a stuck case ends as a failure
  // rather than hanging.
  limits.ReadTimeout = std::chrono::seconds(3);
  window->RequestRunner().SetLimits(limits);
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window.get())) return nullptr;
  return window;
}

}  // namespace

class TstShortcuts : public QObject {
  Q_OBJECT

 private slots:
  void BackReloadAndHomeKeysNavigate_data();
  void BackReloadAndHomeKeysNavigate();
  void BackspaceEditsAndNeverGoesBack_data();
  void BackspaceEditsAndNeverGoesBack();
  void MouseBackButtonGoesBackAnywhere_data();
  void MouseBackButtonGoesBackAnywhere();
  void AddressKeysSelectTheWholeField_data();
  void AddressKeysSelectTheWholeField();
  void CtrlSAsksWhereToSaveAndCtrlQCloses();
  void EveryRouteToACommandIsGuarded_data();
  void EveryRouteToACommandIsGuarded();
  void FindOpensAndEscapeCloses();
  void NothingButEscapeActsDuringARequest();
  void EscapeStopsARequestWithTheFindBarOpen();
};

void TstShortcuts::BackReloadAndHomeKeysNavigate_data() {
  QTest::addColumn<QKeySequence>("keys");
  QTest::addColumn<QString>("wantSelector");
  QTest::addColumn<int>("wantPort");  // 0: the site's own port
  QTest::addColumn<int>("historyGrowth");
  // From /docs, reached from the home menu; Back returns to the home server's root on port 70.
  QTest::newRow("Alt+Left") << QKeySequence(Qt::ALT | Qt::Key_Left) << "" << 70 << -1;
  QTest::newRow("F5") << QKeySequence(Qt::Key_F5) << "/docs" << 0 << 0;
  QTest::newRow("Ctrl+R") << QKeySequence(Qt::CTRL | Qt::Key_R) << "/docs" << 0 << 0;
  QTest::newRow("Alt+Home") << QKeySequence(Qt::ALT | Qt::Key_Home) << "/" << 70 << 1;
}

void TstShortcuts::BackReloadAndHomeKeysNavigate() {
  QFETCH(QKeySequence, keys);
  QFETCH(QString, wantSelector);
  QFETCH(int, wantPort);
  QFETCH(int, historyGrowth);
  TSite site;
  site.Set("", kMenu);
  site.Set("/", kMenu);
  site.Set("/docs", kMenu);
  auto window = ActiveWindow(site);
  QVERIFY(window);
  Visit(*window, site, "/docs");
  // Two requests so far: the first page and /docs.
  QCOMPARE(window->Requests.size(), 2u);
  // From the page, where no text field takes the keys.
  window->View().setFocus();
  QVERIFY(window->View().hasFocus());
  // The history size before the key, so each row's historyGrowth is checked as a difference from
  // it.
  const size_t history = window->Browser().History().size();

  Press(*window, keys);
  // Each key sends exactly one new request, the third.
  QCOMPARE(window->Requests.size(), 3u);
  QCOMPARE(QString::fromStdString(window->Requests[2].Request), wantSelector);
  // wantPort 0 stands for the site's own port.
  QCOMPARE(window->Requests[2].Port, wantPort ? wantPort : site.Port());
  QCOMPARE(static_cast<int>(window->Browser().History().size()),
           static_cast<int>(history) + historyGrowth);
  QCOMPARE(window->StatusText(), QString("Request loaded successfully."));
}

void TstShortcuts::BackspaceEditsAndNeverGoesBack_data() {
  QTest::addColumn<bool>("fromPage");
  // After a load the address field has the focus: Backspace there edits the address.
  QTest::newRow("address field") << false;
  QTest::newRow("page") << true;
}

void TstShortcuts::BackspaceEditsAndNeverGoesBack() {
  QFETCH(bool, fromPage);
  TSite site;
  site.Set("", kMenu);
  site.Set("/docs", kMenu);
  auto window = ActiveWindow(site);
  QVERIFY(window);
  Visit(*window, site, "/docs");
  // Visit leaves the focus in the address field; the page case then moves it to the view.
  QVERIFY(window->Address().hasFocus());
  if (fromPage) window->View().setFocus();
  const QString address = window->Address().text();
  Press(*window, QKeySequence(Qt::Key_Backspace));
  // In the field, Backspace removes the last character; from the page it changes nothing.
  QCOMPARE(window->Address().text(), fromPage ? address : address.chopped(1));
  // A pause so that a Back navigation, had Backspace started one, would show as a third request.
  QTest::qWait(100);
  QCOMPARE(window->Requests.size(), 2u);
  // One history entry, the home page, pushed by the visit to /docs; Backspace never pops it.
  QCOMPARE(window->Browser().History().size(), 1u);
}

void TstShortcuts::MouseBackButtonGoesBackAnywhere_data() {
  QTest::addColumn<QString>("where");
  // Object names of widgets all over the window, sbScroll being the row scroll bar. A Back press
  // on any of them must go back.
  for (const char* name :
       {"pbContents", "edAddress", "sbReload", "plToolbar", "sbMain", "sbScroll"})
    QTest::newRow(name) << QString(name);
}

void TstShortcuts::MouseBackButtonGoesBackAnywhere() {
  QFETCH(QString, where);
  TSite site;
  // Rows enough for the scroll bar to show.
  std::string tall;
  // Sixty information rows, enough for sbScroll to be visible.
  for (int i = 0; i < 60; ++i) tall += MenuLine('i', {"Line " + std::to_string(i)});
  site.Set("", kMenu);
  site.Set("/docs", tall);
  auto window = ActiveWindow(site);
  QVERIFY(window);
  Visit(*window, site, "/docs");
  QCOMPARE(window->Browser().History().size(), 1u);
  auto* widget = window->findChild<QWidget*>(where);
  QVERIFY(widget);
  // The widget must be visible, or a click on it would prove nothing.
  QVERIFY(widget->isVisible());

  QTest::mouseClick(widget, Qt::BackButton, {}, widget->rect().center());
  QCOMPARE(window->Requests.size(), 3u);
  // Back reaches the home page, with the empty selector on port 70, and the history falls from 1
  // to 0.
  QCOMPARE(window->Requests[2].Request, std::string(""));
  QCOMPARE(window->Requests[2].Port, 70);
  QCOMPARE(window->Browser().History().size(), 0u);
  // Nothing else took the press: the address is the page gone back to, the field not edited.
  QCOMPARE(window->Address().text(), QString("gopher://127.0.0.1"));
}

void TstShortcuts::AddressKeysSelectTheWholeField_data() {
  QTest::addColumn<QKeySequence>("keys");
  QTest::newRow("Ctrl+L") << QKeySequence(Qt::CTRL | Qt::Key_L);
  QTest::newRow("F6") << QKeySequence(Qt::Key_F6);
  QTest::newRow("Alt+D") << QKeySequence(Qt::ALT | Qt::Key_D);
}

void TstShortcuts::AddressKeysSelectTheWholeField() {
  QFETCH(QKeySequence, keys);
  TSite site;
  site.Set("", kMenu);
  auto window = ActiveWindow(site);
  QVERIFY(window);
  // From the page, and from the field itself with the caret at the end.
  for (QWidget* from :
       {static_cast<QWidget*>(&window->View()), static_cast<QWidget*>(&window->Address())}) {
    from->setFocus();
    // Deselecting first means the whole-field selection checked below comes from the key alone,
    // even when the field already has the focus.
    window->Address().deselect();
    Press(*window, keys);
    QVERIFY(window->Address().hasFocus());
    QCOMPARE(window->Address().selectedText(), QString("gopher://127.0.0.1"));
  }
  // Selecting the address loads nothing.
  QCOMPARE(window->Requests.size(), 1u);
}

void TstShortcuts::CtrlSAsksWhereToSaveAndCtrlQCloses() {
  // TDialogCloser closes the dialogs that open during the test. It counts file dialogs, keeps the
  // names they suggest and records each message box in Seen.
  TDialogCloser dialogs;
  TSite site;
  site.Set("", kMenu);
  auto window = ActiveWindow(site);
  QVERIFY(window);
  Press(*window, QKeySequence(Qt::CTRL | Qt::Key_S));
  QTRY_COMPARE(dialogs.FileDialogs, 1);
  // The save dialog suggests the name export.txt.
  QCOMPARE(dialogs.Suggested, QStringList{"export.txt"});
  QVERIFY(window->isVisible());
  // The offscreen platform hands the activation back to nobody when a dialog closes.
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  Press(*window, QKeySequence(Qt::CTRL | Qt::Key_Q));
  // Ctrl+Q hides the window, and the next check shows no message box appeared on the way.
  QVERIFY(!window->isVisible());
  QVERIFY(dialogs.Seen.empty());
}

void TstShortcuts::EveryRouteToACommandIsGuarded_data() {
  QTest::addColumn<QString>("route");
  QTest::addColumn<QKeySequence>("keys");
  // Reload and Go, by their keys, button and menu item, all meet an address that cannot be
  // resolved: each shows the error in a box, and the window goes on.
  QTest::newRow("F5") << "" << QKeySequence(Qt::Key_F5);
  QTest::newRow("Ctrl+R") << "" << QKeySequence(Qt::CTRL | Qt::Key_R);
  // Rows with a name and no keys are driven through the widget or action of that name.
  QTest::newRow("Reload button") << "sbReload" << QKeySequence();
  QTest::newRow("Reload menu") << "miReload" << QKeySequence();
  QTest::newRow("Return") << "" << QKeySequence(Qt::Key_Return);
  QTest::newRow("Go button") << "sbGo" << QKeySequence();
}

void TstShortcuts::EveryRouteToACommandIsGuarded() {
  QFETCH(QString, route);
  QFETCH(QKeySequence, keys);
  TDialogCloser dialogs;
  TSite site;
  site.Set("", kMenu);
  site.Set("/docs", kMenu);
  auto window = ActiveWindow(site);
  QVERIFY(window);
  // A port of 23 digits, far beyond any port number, so the address cannot be resolved.
  window->Address().setText("gopher://127.0.0.1:99999999999999999999999/");
  window->Address().setFocus();
  // Keys go through Press. Otherwise a name starting with "sb" is clicked as a tool button, and
  // any other name is triggered as a QAction.
  if (!keys.isEmpty())
    Press(*window, keys);
  else if (route.startsWith("sb"))
    QTest::mouseClick(window->findChild<QToolButton*>(route), Qt::LeftButton);
  else
    window->findChild<QAction*>(route)->trigger();
  // Exactly one box: a critical message titled Tolvane that names the bad port.
  QCOMPARE(dialogs.Seen.size(), 1u);
  QCOMPARE(dialogs.Seen[0].Title, QString("Tolvane"));
  QCOMPARE(dialogs.Seen[0].Icon, QMessageBox::Critical);
  QVERIFY(dialogs.Seen[0].Text.contains("99999999999999999999999"));
  // No request goes out for the failed command; the one request is the first page's.
  QCOMPARE(window->Requests.size(), 1u);
  QVERIFY(window->isVisible());

  // And the next command runs as ever.
  window->activateWindow();
  // Activation is restored after the box closes, as in the Ctrl+S test.
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  window->Address().setText(QString::fromStdString(SiteAddress(site, "/docs")));
  window->View().setFocus();
  // F5 from the view reloads the address now in the field, /docs on the site's port.
  Press(*window, QKeySequence(Qt::Key_F5));
  QCOMPARE(window->Requests.size(), 2u);
  QCOMPARE(window->Requests[1].Request, std::string("/docs"));
  QCOMPARE(window->StatusText(), QString("Request loaded successfully."));
}

void TstShortcuts::FindOpensAndEscapeCloses() {
  TSite site;
  site.Set("", kMenu);
  auto window = ActiveWindow(site);
  QVERIFY(window);
  TFindBar& bar = window->FindBar();
  // The panel's geometry with the bar hidden, to check that closing the bar gives back exactly
  // this space.
  const QRect panel = window->Panel().geometry();
  QVERIFY(bar.isHidden());

  Press(*window, QKeySequence(Qt::CTRL | Qt::Key_F));
  QVERIFY(bar.isVisible());
  // Ctrl+F shows the bar and moves the focus into its field.
  QVERIFY(bar.Field().hasFocus());
  QCOMPARE(bar.Field().accessibleName(), QString("Find in page"));
  // The bar takes its height from the page, and gives it back when it closes.
  QTRY_COMPARE(window->Panel().height(), panel.height() - TFindBar::kHeight);
  QTest::keyClicks(&bar.Field(), "read");
  QCOMPARE(bar.Field().text(), QString("read"));

  Press(*window, QKeySequence(Qt::Key_Escape));
  // Esc closes the bar and sends the focus back to the view.
  QVERIFY(bar.isHidden());
  QVERIFY(window->View().hasFocus());
  QTRY_COMPARE(window->Panel().geometry(), panel);
  // Closed, the bar's own keys do nothing: "read" would be found in row 1.
  const int64_t current = window->View().CurrentRow();
  Press(*window, QKeySequence(Qt::Key_F3));
  Press(*window, QKeySequence(Qt::SHIFT | Qt::Key_F3));
  // While the bar is hidden, F3 and Shift+F3 leave the current row where it was.
  QCOMPARE(window->View().CurrentRow(), current);
  QVERIFY(bar.isHidden());

  // Opened again, its text is selected for typing over; Esc from the page closes it too.
  Press(*window, QKeySequence(Qt::CTRL | Qt::Key_F));
  QCOMPARE(bar.Field().selectedText(), QString("read"));
  window->View().setFocus();
  Press(*window, QKeySequence(Qt::Key_Escape));
  QVERIFY(bar.isHidden());
  // Finding never loads anything: only the first page's request was sent.
  QCOMPARE(window->Requests.size(), 1u);
}

void TstShortcuts::NothingButEscapeActsDuringARequest() {
  TDialogCloser dialogs;
  TSite site;
  site.Set("", kMenu);
  site.Set("/", kMenu);
  site.Set("/docs", kMenu);
  // /slow never answers, so its request keeps running until something stops it.
  site.Set("/slow", TReply::Silent());
  auto window = ActiveWindow(site);
  QVERIFY(window);
  Visit(*window, site, "/docs");
  // The silent page's address is placed in the field; the Return inside RunWhileRequesting sends
  // it.
  window->Address().setText(QString::fromStdString(SiteAddress(site, "/slow")));
  // Counts taken before the slow request. Afterwards, exactly one more request and an unchanged
  // history are expected.
  const size_t requests = window->Requests.size();
  const size_t history = window->Browser().History().size();

  bool stillBusy = false;
  bool findShown = true;
  // The first function starts the request with Return in the address field. The second presses the
  // keys while it runs and records the state before pressing Esc.
  const bool waited = RunWhileRequesting(
      *window, [&] { QTest::keyClick(&window->Address(), Qt::Key_Return); },
      [&] {
        // With the focus on the view, Backspace and the rest go to the window's shortcuts rather
        // than editing the address field.
        window->View().setFocus();
        for (const QKeySequence& keys :
             {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Backspace),
              QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R),
              QKeySequence(Qt::ALT | Qt::Key_Home), QKeySequence(Qt::CTRL | Qt::Key_S),
              QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::CTRL | Qt::Key_F),
              QKeySequence(Qt::CTRL | Qt::Key_L)})
          Press(*window, keys);
        // A pause that lets any of those keys take effect before the state is read.
        QTest::qWait(200);
        stillBusy = window->RequestRunner().Busy();
        findShown = window->FindBar().isVisible();
        // Esc is the one key expected to act: it stops the request.
        Press(*window, QKeySequence(Qt::Key_Escape));
      });
  QVERIFY(waited);
  QVERIFY(stillBusy);
  // Ctrl+F opened no find bar. The next checks show that Ctrl+Q closed nothing, Ctrl+S opened no
  // file dialog and Ctrl+L selected nothing.
  QVERIFY(!findShown);
  QVERIFY(window->isVisible());
  QCOMPARE(dialogs.FileDialogs, 0);
  QVERIFY(dialogs.Seen.empty());
  QVERIFY(!window->Address().hasSelectedText());
  QCOMPARE(window->Requests.size(), requests + 1);
  QCOMPARE(window->Browser().History().size(), history);
  // The status text shows that the stop came from Esc rather than the read timeout failing the
  // request.
  QCOMPARE(window->StatusText(), QString("Request stopped."));
}

void TstShortcuts::EscapeStopsARequestWithTheFindBarOpen() {
  TDialogCloser dialogs;
  TSite site;
  site.Set("", kMenu);
  site.Set("/slow", TReply::Silent());
  auto window = ActiveWindow(site);
  QVERIFY(window);
  // The find bar is opened first, so Esc could either close it or stop the request.
  Press(*window, QKeySequence(Qt::CTRL | Qt::Key_F));
  QVERIFY(window->FindBar().isVisible());
  window->Address().setText(QString::fromStdString(SiteAddress(site, "/slow")));
  const bool waited = RunWhileRequesting(
      *window, [&] { QTest::keyClick(&window->Address(), Qt::Key_Return); },
      [&] { Press(*window, QKeySequence(Qt::Key_Escape)); });
  QVERIFY(waited);
  QCOMPARE(window->StatusText(), QString("Request stopped."));
  QVERIFY(dialogs.Seen.empty());
  QVERIFY(window->FindBar().isVisible());
}

QTEST_MAIN(TstShortcuts)
#include "tst_shortcuts.moc"
