// What the window tests share: a main window whose requests are recorded (and whose port 70 may
// lead to a loopback site), a base for test classes that start each test with a site of their
// own, and watchers for dialogs and web links.
#pragma once

#include <QImage>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/loopback_server.h"
#include "tests/support/page_snapshot.h"
#include "tests/support/site.h"
#include "tests/ui/snapshot_print.h"
#include "ui/address_edit.h"
#include "ui/main_window.h"

class TContentView;
class TRowScrollBar;
class TMainPanel;
class QStatusBar;
class QFileDialog;

struct TRequestRecord {
  std::string Host;
  int32_t Port = 0;
  std::string Request;
  // Whether the window was on the screen when the request went out.
  bool Exposed = false;
  // How long the request took, from connecting to the server's close, page building included.
  int64_t Nanoseconds = 0;
  // Whether a page was built from the answer, on a thread other than the window's, and how long
  // that took.
  bool Built = false;
  bool BuiltOffWindowThread = false;
  int64_t BuildNanoseconds = 0;
};

// The program installs the accessible faces at start-up, once the application exists (the
// toolkit's own, installed with it, would take their place otherwise); a test window does the
// same before the window is made.
struct TFacesInstalled {
  TFacesInstalled();
};

// The real window, with every request recorded. A port found in PortMap is reached on the
// loopback port it maps to (the home server's port 70 cannot be bound by every test).
class TTestMain : private TFacesInstalled, public TMain {
 public:
  using TMain::TMain;

  tolvane::net::TFetchResult RunRequest(const std::string& host, int32_t port,
                                        std::string_view request, std::string& answer,
                                        const tolvane::nav::TAnswerUse& use) override;
  // Recorded, then handed on as usual; while a TUrlRecorder lives, the checked address goes to
  // it instead of the desktop's opener.
  void OpenURL(const std::string& address) override;

  std::map<int32_t, uint16_t> PortMap;
  std::vector<TRequestRecord> Requests;
  // Called on the worker just before a page is built from the answer.
  std::function<void()> BeforeBuild;
  // Saves: recorded, and handed on with BeforeSave called where the save runs, first.
  void RunSave(const std::string& fileName,
               const std::function<void(const tolvane::model::TWriteControl&)>& write) override;
  std::function<void(const tolvane::model::TWriteControl&)> BeforeSave;
  int Saves = 0;
  bool SavedOffWindowThread = false;
  std::vector<std::string> OpenedUrls;

  TContentView& View();
  TRowScrollBar& Bar();
  TMainPanel& Panel();
  QStatusBar& Status();
  TAddressEdit& Address();
  QString StatusText();

 protected:
  void HandToBrowser(const QUrl& url) override;
};

// A menu of `count` rows "Row 0", "Row 1", ... of the given type, each leading to "/row/N".
std::string NumberedMenu(int count, char type = '0');

// A window (not yet shown) whose home server, port 70, is reached on `homePort` of 127.0.0.1.
std::unique_ptr<TTestMain> MakeWindow(uint16_t homePort);
// Shows it on the offscreen screen and waits until its start-up request has ended.
bool ShowAndStart(TTestMain& window);
// Both: a started window whose home server is `site`; null (with a failure recorded) if it never
// got that far.
std::unique_ptr<TTestMain> OpenWindow(TSite& site);

// Loads a menu into the window as the address field and Return would.
void Visit(TTestMain& window, TSite& site, const std::string& selector);

// The page on show with the window's address field and scroll position.
TPageSnapshot Snapshot(TTestMain& window);

// Starts `command` from the event loop, as a user's event would, and calls `during` once the
// window waits for a request; returns when the command has ended. False if no request was
// waited for. The window's time limits bound the wait.
bool RunWhileRequesting(TTestMain& window, const std::function<void()>& command,
                        const std::function<void()>& during);

// Answers every message box that comes up with OK, cancels every file dialog (or answers it with
// SaveAs when that is set, or with the name it suggests when AcceptSuggested is), and remembers
// what the message boxes showed and the file names and folders that the file dialogs suggested.
// A file dialog's question whether to replace a file is answered with Overwrite; after a No the
// dialog is cancelled, as a user who gives up.
class TDialogCloser : public QObject {
  Q_OBJECT

 public:
  struct TSeen {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    int Buttons = 0;
    bool HasOk = false;
  };

  TDialogCloser();
  std::vector<TSeen> Seen;
  int FileDialogs = 0;
  QStringList Suggested;
  QStringList Folders;
  QString SaveAs;
  bool AcceptSuggested = false;
  QMessageBox::StandardButton Overwrite = QMessageBox::No;

 private:
  void Check();
  void Accept(QFileDialog* files);
  QTimer timer_;
  QPointer<QFileDialog> accepting_;
  bool refused_ = false;
};

// Takes every http and https address handed to the system's web browser.
class TUrlRecorder : public QObject {
  Q_OBJECT

 public:
  TUrlRecorder();
  ~TUrlRecorder() override;
  QList<QUrl> Urls;
  static bool Active() { return alive_ > 0; }

 public slots:
  void Open(const QUrl& url);

 private:
  static inline int alive_ = 0;
};

// A home folder of the test's own while it lives; the download folder is found through it.
class TTestHome {
 public:
  TTestHome();
  ~TTestHome();
  QString Path() const { return dir_.path(); }
  // Its download folder, made if it is not there yet.
  QString Downloads() const;

 private:
  QByteArray home_, config_;
  QTemporaryDir dir_;
};

// The content view as it is drawn now.
QImage Grab(TContentView& view);

// The base of a window test class: each test function starts with a loopback site of its own and
// a closer that answers every dialog, and both are gone before the next test function begins.
class TWindowTest : public QObject {
  Q_OBJECT

 protected:
  // A started window whose home page (and /menu) is `menu`, its first events handled; null (with
  // a failure recorded) if it never got that far.
  std::unique_ptr<TTestMain> Show(const std::string& menu);

  std::unique_ptr<TSite> site_;
  std::unique_ptr<TDialogCloser> dialogs_;

 private slots:
  void init();
  void cleanup();
};
