// Requests in the real window against loopback servers that stay silent or trickle: the window
// keeps painting while it waits, shows progress after half a second, stops on Stop, Esc or
// closing, takes no second command meanwhile, and ends silent servers and oversized answers with
// a clear failure.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <atomic>
#include <thread>

#include "tests/support/stalled_listener.h"
#include "tests/ui/ui_harness.h"
#include "ui/content_view.h"
#include "ui/request_progress.h"
#include "ui/request_runner.h"

using namespace tolvane::model;
using namespace tolvane::nav;

using namespace std::chrono_literals;

namespace {

// The test site's host is kept in both string types: one for building requests and addresses, the
// other for comparing the texts the window shows.
const std::string kHost = TSite::Host();
const QString kHostText = TSite::Host();

// Three rows: an info row, a menu link to /other and a binary item /big.bin. Tests click at
// RowHeight + 5 to reach the link and at 2 * RowHeight + 5 to reach the binary item.
const std::string kPage = MenuLine('i', {"A page", "", kHost, "70"}) +
                          MenuLine('1', {"Other", "/other"}) +
                          MenuLine('9', {"Big file", "/big.bin"}) + ".\r\n";

// A started window on `site` with `/page` loaded, so that there is a page and a history entry
// that a failed request must leave alone.
std::unique_ptr<TTestMain> WindowOnPage(TSite& site) {
  // Both the root and /page answer with the same three-row page.
  site.Set("", kPage);
  site.Set("/page", kPage);
  auto window = OpenWindow(site);
  // If the window could not be opened, null is passed on, and the caller's QVERIFY(window) ends
  // the test.
  if (!window) return nullptr;
  // Should Stop fail, a silent server still ends the test in good time.
  TRequestLimits limits;
  limits.ReadTimeout = 15s;
  window->RequestRunner().SetLimits(limits);
  Visit(*window, site, "/page");
  // qFail records the failure, and the null that is returned stops the caller at its QVERIFY.
  if (window->Browser().Elements().size() != 3 || window->Browser().History().size() != 1) {
    QTest::qFail("the page did not load", __FILE__, __LINE__);
    return nullptr;
  }
  return window;
}

// The site's address of `selector`, as it is typed into the field.
QString SiteAddress(TSite& site, const std::string& selector) {
  return QString::fromStdString(site.Address(selector));
}

// Counts the paint events that reach a widget.
class TPaintCounter : public QObject {
 public:
  // The counter registers itself as an event filter, so it must stay alive as long as the counts
  // are being read.
  explicit TPaintCounter(QWidget& widget) { widget.installEventFilter(this); }
  int Paints = 0;
  int Shows = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    if (event->type() == QEvent::Show) ++Shows;
    // Returning false lets every event reach the widget as usual; the filter only counts.
    return false;
  }
};

// A menu of exactly `size` bytes (size >= 16): info lines padded with letters, then ".".
std::string MenuOfSize(size_t size) {
  const std::string end = ".\r\n";
  std::string menu;
  // Each pass adds one info line of exactly `line` bytes ('i', line - 3 letters, CRLF), never
  // longer than 60, until only the 3-byte end is left to add. For size 64: a 60-byte line, then a
  // room of 1 that is too small for a line.
  while (menu.size() + end.size() < size) {
    const size_t room = size - end.size() - menu.size();
    const size_t line = std::min<size_t>(room, 60);
    // A line needs 'i' and CRLF, so a room under 4 would make line - 3 wrap around as size_t; the
    // few bytes that remain are added as bare letters instead.
    if (line < 4) {
      menu.append(room, 'x');  // joins the last line
      break;
    }
    menu += 'i';
    menu.append(line - 3, 'x');
    menu += "\r\n";
  }
  return menu + end;
}

bool WaitForProgress(TTestMain& window) {
  // Polls for up to 5 seconds, which is well beyond the half second the indication waits before it
  // appears.
  return QTest::qWaitFor([&] { return window.RequestRunner().Progress().isVisible(); }, 5000);
}

}  // namespace

// Each private slot runs as a test function in the order declared here; a slot ending in _data
// fills the rows that the slot of the same name reads with QFETCH.
class TstRequestWindow : public QObject {
  Q_OBJECT

 private slots:
  void PaintsAndShowsProgressWhileWaiting();
  void QuickRequestsShowNoProgress();
  void PagesAreBuiltOnTheWorker();
  void StopWhileThePageIsBuiltKeepsThePageOnShow();
  void ProgressSaysThePageIsBeingBuilt();
  void StopEndsTheRequestQuietly_data();
  void StopEndsTheRequestQuietly();
  void StoppedDownloadOpensNoSaveDialog();
  void NoSecondCommandWhileWaiting();
  void TimeLimitsEndWithAFailure_data();
  void TimeLimitsEndWithAFailure();
  void OversizedAnswerFails_data();
  void OversizedAnswerFails();
  void CutAnswersAreNotReportedAsWhole_data();
  void CutAnswersAreNotReportedAsWhole();
  void ClosingTheWindowStopsTheRequest();
  void QuittingDuringARequestEndsCleanly();
};

void TstRequestWindow::PaintsAndShowsProgressWhileWaiting() {
  TDialogCloser dialogs;
  TSite site;
  auto window = WindowOnPage(site);
  QVERIFY(window);
  // A silent reply never answers, so the request stays busy until something stops it.
  site.Set("/slow", TReply::Silent());
  TPaintCounter viewPaints(window->View());
  TRequestProgress& progress = window->RequestRunner().Progress();

  // Results are stored in these variables and checked after RunWhileRequesting, because a QVERIFY
  // inside the lambda would only return from the lambda.
  bool visibleAtOnce = true, repainted = false, shown = false, followed = false;
  QString target, status;
  const bool waited = RunWhileRequesting(
      *window, [&] { Visit(*window, site, "/slow"); },
      [&] {
        // This is read at once, before the half second has passed, so it is expected to be false.
        visibleAtOnce = progress.isVisible();
        // A resize must reach the view while the request is still running.
        const int before = viewPaints.Paints;
        window->resize(800, 400);
        // Busy is required as well, so that the counted paint is known to have happened while the
        // request was still running.
        repainted = QTest::qWaitFor([&] { return viewPaints.Paints > before; }, 5000) &&
                    window->RequestRunner().Busy();
        shown = WaitForProgress(*window);
        target = progress.Target();
        status = progress.Status();
        // It lies at the foot of the view, across its width less a margin.
        const QRect view = window->View().rect();
        // The bottom must fall within 20 pixels above the view's bottom, and the width must be
        // within 40 of the view's width.
        followed = progress.geometry().bottom() < view.bottom() &&
                   progress.geometry().bottom() > view.bottom() - 20 &&
                   progress.width() > view.width() - 40;
        // The Stop click ends the request; the checks that follow expect "Request stopped." and no
        // dialog at all.
        QTest::mouseClick(&progress.StopButton(), Qt::LeftButton);
      });
  QVERIFY(waited);
  QVERIFY2(!visibleAtOnce, "the indication should wait half a second");
  QVERIFY2(repainted, "the view should repaint while the request runs");
  QVERIFY(shown);
  // The target has the same host:port selector form that RequestTargetText gives.
  QCOMPARE(target, kHostText + ":" + QString::number(site.Port()) + " /slow");
  QVERIFY2(status.startsWith("Waiting for the server"), qPrintable(status));
  QVERIFY(followed);
  QVERIFY(!progress.isVisible());
  QCOMPARE(window->StatusText(), QString("Request stopped."));
  QVERIFY(dialogs.Seen.empty());
}

void TstRequestWindow::QuickRequestsShowNoProgress() {
  TSite site;
  auto window = WindowOnPage(site);
  QVERIFY(window);
  TPaintCounter overlay(window->RequestRunner().Progress());
  // NumberedMenu(5) gives five rows and is answered at once over loopback, so the request ends
  // before the half second and the overlay receives no Show event.
  site.Set("/other", NumberedMenu(5));
  Visit(*window, site, "/other");
  QCOMPARE(window->Browser().Elements().size(), 5u);
  QCOMPARE(window->StatusText(), QString("Request loaded successfully."));
  QCOMPARE(overlay.Shows, 0);
  QVERIFY(!window->RequestRunner().Busy());
  // The window takes commands again: the toolbar's Back works.
  QTest::mouseClick(window->findChild<QToolButton*>("sbBack"), Qt::LeftButton);
  // Back brings the three-row page back, which shows the window was taking commands again.
  QCOMPARE(window->Browser().Elements().size(), 3u);
}

void TstRequestWindow::PagesAreBuiltOnTheWorker() {
  TDialogCloser dialogs;
  TSite site;
  auto window = WindowOnPage(site);
  QVERIFY(window);
  // The links name the site's own port explicitly, so following them by row reaches this site.
  site.Set("/menu", MenuLine('0', {"Text", "/text", kHost, std::to_string(site.Port())}) +
                        MenuLine('9', {"File", "/file.bin", kHost, std::to_string(site.Port())}) +
                        ".\r\n");
  site.Set("/text", "one\r\ntwo\tTAB\r\n.\r\n");
  site.Set("/file.bin", "bytes");
  Visit(*window, site, "/menu");
  QCOMPARE(window->Browser().Elements().size(), 2u);
  // Requests holds one record for each request; Built and BuiltOffWindowThread show that the menu
  // page was built, and not on the window's thread.
  QVERIFY(window->Requests.back().Built);
  QVERIFY(window->Requests.back().BuiltOffWindowThread);

  window->Browser().FollowRow(0);
  QCOMPARE(window->Browser().Elements().size(), 2u);
  // Every line of the text file becomes a row and the closing "." does not, which gives 2 rows;
  // the tab in the second line is shown as spaces.
  QCOMPARE(window->Browser().Elements()[1].Text, std::string_view("two        TAB"));
  QCOMPARE(window->Requests.back().Request, std::string("/text"));
  QVERIFY(window->Requests.back().BuiltOffWindowThread);

  // A download builds no page; the page on show stays.
  window->Browser().GoBack();
  window->Browser().FollowRow(1);
  QCOMPARE(window->Requests.back().Request, std::string("/file.bin"));
  QVERIFY(!window->Requests.back().Built);
  QCOMPARE(window->Browser().Elements()[0].Text, std::string_view("Text"));
  // A whole download opens the save dialog once, and TDialogCloser counts it.
  QCOMPARE(dialogs.FileDialogs, 1);
}

void TstRequestWindow::StopWhileThePageIsBuiltKeepsThePageOnShow() {
  TDialogCloser dialogs;
  TSite site;
  auto window = WindowOnPage(site);
  QVERIFY(window);
  site.Set("/other", NumberedMenu(5));
  const TPageSnapshot before = Snapshot(*window);
  // The whole answer is in; Stop comes as its page is being built.
  window->BeforeBuild = [&] { window->RequestRunner().Stop(); };
  Visit(*window, site, "/other");
  // The hook is cleared so that the load below is not stopped too.
  window->BeforeBuild = nullptr;

  QVERIFY(window->Requests.back().Built);
  TPageSnapshot after = Snapshot(*window);
  after.Address = before.Address;  // Visit typed the address; the field keeps it
  // Everything but the address field is the same as before, including rows and history.
  QCOMPARE(after, before);
  QCOMPARE(window->StatusText(), QString("Request stopped."));
  QVERIFY(dialogs.Seen.empty());
  // The next load is not stopped.
  Visit(*window, site, "/other");
  // Stopping did not stick: the next load shows all five rows.
  QCOMPARE(window->Browser().Elements().size(), 5u);
}

void TstRequestWindow::ProgressSaysThePageIsBeingBuilt() {
  TDialogCloser dialogs;
  TSite site;
  auto window = WindowOnPage(site);
  QVERIFY(window);
  const std::string menu = NumberedMenu(5);
  site.Set("/other", menu);
  // The end of the build is held until the window has read what the progress line says.
  std::atomic<bool> read{false};
  window->BeforeBuild = [&] {
    for (int i = 0; i < 1000 && !read; ++i) std::this_thread::sleep_for(10ms);
  };
  QString status;
  const bool waited = RunWhileRequesting(
      *window,
      [&] {
        window->Address().setText(SiteAddress(site, "/other"));
        QTest::keyClick(&window->Address(), Qt::Key_Return);
      },
      [&] {
        // A status without it fails below.
        (void)QTest::qWaitFor(
            [&] { return window->RequestRunner().Progress().Status().contains("building"); }, 8000);
        status = window->RequestRunner().Progress().Status();
        read = true;
      });
  window->BeforeBuild = nullptr;
  QVERIFY(waited);
  // Every whole line was built as it came: only the end is left.
  const QString expected = QString("%1 bytes received, building the page: 5 rows").arg(menu.size());
  QVERIFY2(status.startsWith(expected), qPrintable(status));
  QCOMPARE(window->Browser().Elements().size(), 5u);
  QCOMPARE(window->StatusText(), QString("Request loaded successfully."));
}

// The "how" column picks the Stop button, Esc in the address field, or Esc over the rows;
// "trickle" and "large" pick how the server answers.
void TstRequestWindow::StopEndsTheRequestQuietly_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<bool>("trickle");
  QTest::addColumn<bool>("large");
  QTest::newRow("Stop button, silent server") << "button" << false << false;
  QTest::newRow("Esc in the address field, silent server") << "escape-address" << false << false;
  QTest::newRow("Esc over the rows, silent server") << "escape-view" << false << false;
  QTest::newRow("Stop button, trickling server") << "button" << true << false;
  QTest::newRow("Esc, trickling server") << "escape-address" << true << false;
  // Megabytes in, its page is built beside the request.
  QTest::newRow("Esc, a large menu still coming") << "escape-address" << true << true;
}

void TstRequestWindow::StopEndsTheRequestQuietly() {
  QFETCH(QString, how);
  QFETCH(bool, trickle);
  QFETCH(bool, large);
  TDialogCloser dialogs;
  TSite site;
  auto window = WindowOnPage(site);
  QVERIFY(window);
  // A menu of a megabyte at 50 KiB/s, or of 10 at 3 MiB/s: still coming when it is stopped.
  site.Set("/slow", !trickle ? TReply::Silent()
                    : large  ? TReply::Trickle(NumberedMenu(200000), 64 << 10, 20ms)
                             : TReply::Trickle(NumberedMenu(20000), 1000, 20ms));
  // The address is typed before the snapshot, so the field's text is part of "before" and has to
  // be unchanged afterwards.
  window->Address().setText(SiteAddress(site, "/slow"));
  const TPageSnapshot before = Snapshot(*window);

  QString status;
  bool shown = false;
  const bool waited = RunWhileRequesting(
      *window, [&] { QTest::keyClick(&window->Address(), Qt::Key_Return); },
      [&] {
        shown = WaitForProgress(*window);
        // With a trickling server the test also waits until bytes have been counted; for the large
        // menu it waits for MiB, so that its page is being built beside the request when Esc
        // comes.
        if (trickle)
          shown = shown && QTest::qWaitFor(
                               [&] {
                                 return window->RequestRunner().Progress().Status().contains(
                                     large ? " MiB received" : "received");
                               },
                               5000);
        status = window->RequestRunner().Progress().Status();
        if (how == "button")
          QTest::mouseClick(&window->RequestRunner().Progress().StopButton(), Qt::LeftButton);
        else if (how == "escape-address")
          QTest::keyClick(&window->Address(), Qt::Key_Escape);
        else
          QTest::keyClick(&window->View(), Qt::Key_Escape);
      });
  QVERIFY(waited);
  QVERIFY(shown);
  if (trickle)
    QVERIFY2(status.contains(" received, ") && status.contains("/s"), qPrintable(status));
  QCOMPARE(window->StatusText(), QString("Request stopped."));
  QVERIFY(dialogs.Seen.empty());
  const TPageSnapshot after = Snapshot(*window);
  QCOMPARE(after, before);
  QVERIFY(!window->RequestRunner().Progress().isVisible());
  // Stopping leaves no application override cursor set.
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TstRequestWindow::StoppedDownloadOpensNoSaveDialog() {
  TDialogCloser dialogs;
  TSite site;
  auto window = WindowOnPage(site);
  QVERIFY(window);
  // 4 MiB sent 4096 bytes every 20 ms comes to about 200 KiB/s, about 20 seconds in all, so the
  // download is still arriving when Stop is clicked.
  site.Set("/big.bin", TReply::Trickle(std::string(4 << 20, '\x7f'), 4096, 20ms));
  const TPageSnapshot before = Snapshot(*window);

  QString status;
  const bool waited = RunWhileRequesting(
      *window,
      [&] {
        // The third row: the binary item.
        QTest::mouseClick(&window->View(), Qt::LeftButton, {}, QPoint(80, 2 * RowHeight + 5));
      },
      [&] {
        // Unless the rate shows in time, the status checked below tells what showed instead.
        (void)QTest::qWaitFor(
            [&] { return window->RequestRunner().Progress().Status().contains("KiB/s"); }, 5000);
        status = window->RequestRunner().Progress().Status();
        QTest::mouseClick(&window->RequestRunner().Progress().StopButton(), Qt::LeftButton);
      });
  QVERIFY(waited);
  QVERIFY2(status.contains("KiB received, ") && status.contains(" KiB/s"), qPrintable(status));
  QCOMPARE(window->Requests.back().Request, std::string("/big.bin"));
  // A download that was stopped partway offers no save dialog; compare PagesAreBuiltOnTheWorker,
  // where a whole one opens one.
  QCOMPARE(dialogs.FileDialogs, 0);
  QVERIFY(dialogs.Seen.empty());
  QCOMPARE(window->StatusText(), QString("Request stopped."));
  const TPageSnapshot after = Snapshot(*window);
  QCOMPARE(after, before);
}

void TstRequestWindow::NoSecondCommandWhileWaiting() {
  TDialogCloser dialogs;
  TSite site;
  auto window = WindowOnPage(site);
  QVERIFY(window);
  site.Set("/slow", TReply::Silent());
  site.Set("/other", NumberedMenu(4));
  window->Address().setText(SiteAddress(site, "/slow"));
  const TPageSnapshot before = Snapshot(*window);
  const size_t requestsBefore = window->Requests.size();
  const size_t siteRequestsBefore = site.Requests().size();

  QString typed;
  bool popup = false, stillBusy = false;
  const bool waited = RunWhileRequesting(
      *window, [&] { QTest::keyClick(&window->Address(), Qt::Key_Return); },
      [&] {
        // Each attempt below is made while the silent request is running, and every one must be
        // ignored: toolbar buttons, Return, typing, clicks on a row, the menu bar, and actions
        // triggered directly.
        for (const char* name : {"sbGo", "sbHome", "sbReload", "sbBack"})
          QTest::mouseClick(window->findChild<QToolButton*>(name), Qt::LeftButton);
        QTest::keyClick(&window->Address(), Qt::Key_Return);
        QTest::keyClicks(&window->Address(), "typed");
        // The field's text is read back to show that the typed letters did not change it.
        typed = window->Address().text();
        // Row 1 leads to /other.
        QTest::mouseClick(&window->View(), Qt::LeftButton, {}, QPoint(80, RowHeight + 5));
        QTest::mouseDClick(&window->View(), Qt::LeftButton, {}, QPoint(80, RowHeight + 5));
        // The menu bar opens no menu.
        QMenuBar* bar = window->menuBar();
        // Clicks where the second menu-bar entry sits; a popup opening there is counted as a
        // failure and closed, so that it does not hold up the test.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[1]).center());
        popup = QApplication::activePopupWidget() != nullptr;
        if (popup) QApplication::activePopupWidget()->close();
        // Commands that do not come from input at all meet the browser's own guard.
        for (const char* name : {"miReload", "miHomepage", "miBack", "miMagicalFish"})
          window->findChild<QAction*>(name)->trigger();
        // The wait gives any command that slipped through time to start before Busy is checked and
        // Esc stops the request.
        QTest::qWait(300);
        stillBusy = window->RequestRunner().Busy();
        QTest::keyClick(&window->View(), Qt::Key_Escape);
      });
  QVERIFY(waited);
  QVERIFY(stillBusy);
  QCOMPARE(typed, SiteAddress(site, "/slow"));
  QVERIFY(!popup);
  // Only one request was made, by the window and on the wire, and it was the /slow one.
  QCOMPARE(window->Requests.size(), requestsBefore + 1);
  QCOMPARE(site.Requests().size(), siteRequestsBefore + 1);
  QCOMPARE(site.Requests().back(), std::string("/slow\r\n"));
  QVERIFY(dialogs.Seen.empty());
  QCOMPARE(dialogs.FileDialogs, 0);
  const TPageSnapshot after = Snapshot(*window);
  QCOMPARE(after, before);

  // Afterwards the same commands work again.
  QTest::mouseClick(&window->View(), Qt::LeftButton, {}, QPoint(80, RowHeight + 5));
  QCOMPARE(window->Browser().Elements().size(), 4u);
  QCOMPARE(window->Browser().History().size(), 2u);
}

void TstRequestWindow::TimeLimitsEndWithAFailure_data() {
  QTest::addColumn<bool>("connect");
  QTest::addColumn<bool>("trickle");
  // A hanging connect is made against the stalled listener's port; the other two rows use the
  // site.
  QTest::newRow("a connect that hangs") << true << false;
  QTest::newRow("a server that never answers") << false << false;
  QTest::newRow("a server that trickles below the low-speed limit") << false << true;
}

void TstRequestWindow::TimeLimitsEndWithAFailure() {
  QFETCH(bool, connect);
  QFETCH(bool, trickle);
  TDialogCloser dialogs;
  TSite site;
  TStalledListener stalled;
  auto window = WindowOnPage(site);
  QVERIFY(window);
  // A byte every 20 ms never leaves a silence as long as the read limit, and would go on for
  // a hundred seconds.
  site.Set("/silent", trickle ? TReply::Trickle(NumberedMenu(200), 1, 20ms) : TReply::Silent());
  TRequestLimits limits;
  limits.ConnectTimeout = 300ms;
  // While trickling, the 15-second read limit is not what ends the request; only the 300 ms
  // low-speed limit can. A silent server is ended by the 300 ms read limit.
  limits.ReadTimeout = trickle ? 15s : 300ms;
  limits.LowSpeedTime = 300ms;
  window->RequestRunner().SetLimits(limits);
  const uint16_t port = connect ? stalled.Port() : site.Port();
  const QString address =
      QString::fromStdString("gopher://" + kHost + ":" + std::to_string(port) + "/silent");
  window->Address().setText(address);
  const TPageSnapshot before = Snapshot(*window);

  QTest::keyClick(&window->Address(), Qt::Key_Return);
  const QString peer = kHostText + ":" + QString::number(port);
  // This is checked right after the key click, so the request has already ended with its dialog by
  // the time keyClick returns.
  QCOMPARE(dialogs.Seen.size(), 1u);
  QCOMPARE(dialogs.Seen[0].Title, QString("Failed to get data"));
  // The connect case names the connection; both read cases, silence and low speed alike, report
  // the read as timed out.
  QCOMPARE(dialogs.Seen[0].Text, connect
                                     ? "Failed to get data: Connection to " + peer + " timed out."
                                     : "Failed to get data: Read from " + peer + " timed out.");
  QCOMPARE(window->StatusText(), QString("Request failed!"));
  const TPageSnapshot after = Snapshot(*window);
  QCOMPARE(after, before);
}

void TstRequestWindow::OversizedAnswerFails_data() {
  QTest::addColumn<int>("size");
  QTest::addColumn<bool>("download");
  QTest::addColumn<bool>("fails");
  // With MaxBytes at 1000, an answer of exactly 1000 bytes still passes, and only 1001 or more
  // fails a menu.
  QTest::newRow("a menu one byte short of the limit") << 999 << false << false;
  QTest::newRow("a menu exactly at the limit") << 1000 << false << false;
  QTest::newRow("a menu one byte over") << 1001 << false << true;
  QTest::newRow("a menu of several reads") << 300000 << false << true;
  QTest::newRow("a download at the limit") << 1000 << true << false;
  // Downloads go to disk as they arrive: the limit is not theirs.
  QTest::newRow("a download one byte over") << 1001 << true << false;
  QTest::newRow("a download of several reads") << 300000 << true << false;
}

void TstRequestWindow::OversizedAnswerFails() {
  QFETCH(int, size);
  QFETCH(bool, download);
  QFETCH(bool, fails);
  TDialogCloser dialogs;
  TSite site;
  auto window = WindowOnPage(site);
  QVERIFY(window);
  const std::string answer = MenuOfSize(static_cast<size_t>(size));
  // MenuOfSize has to hit the byte count exactly for the edges at 999, 1000 and 1001 to mean
  // anything.
  QCOMPARE(answer.size(), static_cast<size_t>(size));
  site.Set(download ? "/big.bin" : "/big", answer);
  TRequestLimits limits;
  limits.MaxBytes = 1000;
  window->RequestRunner().SetLimits(limits);
  const TPageSnapshot before = Snapshot(*window);

  if (download)
    QTest::mouseClick(&window->View(), Qt::LeftButton, {}, QPoint(80, 2 * RowHeight + 5));
  else
    Visit(*window, site, "/big");

  if (!fails) {
    QVERIFY(dialogs.Seen.empty());
    QCOMPARE(dialogs.FileDialogs, download ? 1 : 0);
    QCOMPARE(window->StatusText(), QString("Request loaded successfully."));
    // A menu that passes is kept byte for byte as the page source.
    if (!download) QCOMPARE(window->Browser().PageSource().Text(), std::string_view(answer));
    return;
  }
  QCOMPARE(dialogs.Seen.size(), 1u);
  QCOMPARE(dialogs.Seen[0].Text, "Failed to get data: Answer from " + kHostText + ":" +
                                     QString::number(site.Port()) + " is larger than 1000 bytes.");
  QCOMPARE(dialogs.FileDialogs, 0);
  QCOMPARE(window->StatusText(), QString("Request failed!"));
  TPageSnapshot after = Snapshot(*window);
  // Visit typed the address; the field keeps what was typed.
  if (!download) after.Address = before.Address;
  QCOMPARE(after, before);
}

void TstRequestWindow::CutAnswersAreNotReportedAsWhole_data() {
  QTest::addColumn<bool>("download");
  QTest::addColumn<int>("rowsBefore");
  QTest::newRow("a menu cut by a reset") << false << 0;
  // Megabytes in, its page is built beside the request.
  QTest::newRow("a large menu cut by a reset") << false << 100000;
  QTest::newRow("a download cut by a reset") << true << 0;
}

// Once the menu said "Request loaded successfully." and the download was offered for saving as
// if whole.
void TstRequestWindow::CutAnswersAreNotReportedAsWhole() {
  QFETCH(bool, download);
  QFETCH(int, rowsBefore);
  TDialogCloser dialogs;
  // Suggested saves are accepted, so the empty Downloads() folder checked below shows that nothing
  // of the cut download was written.
  dialogs.AcceptSuggested = true;
  TTestHome home;
  TSite site;
  auto window = WindowOnPage(site);
  QVERIFY(window);
  std::string part = NumberedMenu(rowsBefore);
  // The last three bytes are taken off, as the existing note says, so the answer is then followed
  // by one whole info row and a partial line with no tab or CRLF before the reset.
  part.resize(part.size() - 3);  // without the line that ends the menu
  part += MenuLine('i', {"First row", "", kHost, "70"}) + "iSecond ro";
  site.Set(download ? "/big.bin" : "/cut", TReply::Reset(part));
  const TPageSnapshot before = Snapshot(*window);

  if (download)
    QTest::mouseClick(&window->View(), Qt::LeftButton, {}, QPoint(80, 2 * RowHeight + 5));
  else
    Visit(*window, site, "/cut");

  const QString reason = "Read from " + kHostText + ":" + QString::number(site.Port()) +
                         " failed: Connection reset by peer.";
  QCOMPARE(window->Requests.back().Request, std::string(download ? "/big.bin" : "/cut"));
  if (!download) {
    QVERIFY(dialogs.Seen.empty());
    // A cut menu raises no dialog: the rows that did arrive are shown, and the status names the
    // reason.
    QCOMPARE(window->StatusText(), "Page incomplete: " + reason);
    const TPageSnapshot after = Snapshot(*window);
    // The partial line still becomes a row, cut off where the bytes ended.
    QCOMPARE(after.Rows.size(), static_cast<size_t>(rowsBefore) + 2);
    QCOMPARE(std::vector<std::string>(after.Rows.end() - 2, after.Rows.end()),
             (std::vector<std::string>{"First row", "Second ro"}));
    QCOMPARE(after.Address, site.Address("/cut"));
    // The incomplete page counts as a visit: it adds one history entry.
    QCOMPARE(after.History, before.History + 1);
    return;
  }
  QCOMPARE(dialogs.Seen.size(), 1u);
  QCOMPARE(dialogs.Seen[0].Title, QString("Failed to get data"));
  // A cut download fails with a dialog instead, opens no save dialog, and leaves the page and
  // history as they were.
  QCOMPARE(dialogs.Seen[0].Text, "Failed to get data: " + reason);
  QCOMPARE(dialogs.FileDialogs, 0);
  QVERIFY(QDir(home.Downloads()).isEmpty());
  QCOMPARE(window->StatusText(), QString("Request failed!"));
  const TPageSnapshot after = Snapshot(*window);
  QCOMPARE(after, before);
}

void TstRequestWindow::ClosingTheWindowStopsTheRequest() {
  TDialogCloser dialogs;
  TSite site;
  auto window = WindowOnPage(site);
  QVERIFY(window);
  site.Set("/slow", TReply::Silent());
  bool closed = false;
  const bool waited = RunWhileRequesting(
      *window, [&] { Visit(*window, site, "/slow"); }, [&] { closed = window->close(); });
  QVERIFY(waited);
  QVERIFY(closed);
  QVERIFY(!window->isVisible());
  QVERIFY(!window->RequestRunner().Busy());
  QVERIFY(dialogs.Seen.empty());
  QCOMPARE(window->StatusText(), QString("Request stopped."));
  // The window is destroyed here, after the stopped request, as the last step of the test.
  window.reset();
}

void TstRequestWindow::QuittingDuringARequestEndsCleanly() {
  // As in the program: the application's own loop runs, and closing the last window quits it
  // while the request is still waiting.
  TDialogCloser dialogs;
  TSite site;
  auto window = WindowOnPage(site);
  QVERIFY(window);
  site.Set("/slow", TReply::Silent());
  bool commandEnded = false, closedWhileBusy = false, guardFired = false;
  // window.get() is the timer's context, so the command starts from inside the application's exec
  // loop; commandEnded shows that Visit returned once the window closed.
  QTimer::singleShot(0, window.get(), [&] {
    Visit(*window, site, "/slow");
    commandEnded = true;
  });
  // Polls every 5 ms and closes the window as soon as the progress indication is visible, which
  // means the request has been waiting for over half a second.
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!window->RequestRunner().Progress().isVisible()) return;
    watch.stop();
    closedWhileBusy = window->RequestRunner().Busy();
    window->close();
  });
  watch.start();
  QTimer guard;
  guard.setSingleShot(true);
  // After 20 seconds this ends the loop with code 1, so a quit that never comes shows up as a
  // failure and not as a hang.
  QObject::connect(&guard, &QTimer::timeout, [&] {
    guardFired = true;
    QCoreApplication::exit(1);
  });
  guard.start(20000);
  // The setting is saved and put back afterwards, so the remaining tests run with the
  // application's own value.
  const bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();
  QGuiApplication::setQuitOnLastWindowClosed(true);
  const int code = QApplication::exec();
  QGuiApplication::setQuitOnLastWindowClosed(quitOnClose);
  QVERIFY(!guardFired);
  // Code 0 means the loop ended because the last window closed, not because of the guard.
  QCOMPARE(code, 0);
  QVERIFY(closedWhileBusy);
  QVERIFY(commandEnded);
  QVERIFY(!window->RequestRunner().Busy());
  QVERIFY(dialogs.Seen.empty());
  QCOMPARE(window->StatusText(), QString("Request stopped."));
  // The stopped request adds no history entry: only /page remains.
  QCOMPARE(window->Browser().History().size(), 1u);
}

QTEST_MAIN(TstRequestWindow)
#include "tst_request_window.moc"
