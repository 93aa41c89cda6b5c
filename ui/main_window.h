// The main window (TMain): toolbar, content panel, status bar and menu, wired to the browser that
// it owns. It is the browser's window seam (the browser shows everything through it) and its
// request seam (requests run on the window's worker).
#pragma once

#include <QMainWindow>
#include <chrono>
#include <string>

#include "nav/browser.h"
#include "nav/request_seam.h"
#include "nav/window_seam.h"
#include "ui/about_window.h"

class QScreen;
class QStatusBar;
class QUrl;
class TEmptyViewHint;
class TFindBar;
class TMainPanel;
class TPageCopy;
class TRequestRunner;
class TToolbar;
class TWebOpener;

inline constexpr char kApplicationTitle[] = "Tolvane";

// The browser's settings as compiled in.
tolvane::nav::TBrowserSettings CompiledBrowserSettings();

class TMain : public QMainWindow,
              public tolvane::nav::TWindowSeam,
              public tolvane::nav::TRequestSeam {
  Q_OBJECT

 public:
  // The client area below the menu bar.
  static constexpr int kClientWidth = 950;
  static constexpr int kClientHeight = 478;
  // How long the start-up request waits for the window system to say that the window is shown.
  static constexpr std::chrono::milliseconds kStartUpFallback{1000};

  // The About window, its child, links to `homepageUrl`; a click on the link comes to OpenURL.
  explicit TMain(tolvane::nav::TBrowserSettings settings = CompiledBrowserSettings(),
                 QWidget* parent = nullptr, std::string homepageUrl = CompiledHomepageUrl());

  tolvane::nav::TBrowser& Browser() { return browser_; }
  // Runs the requests off the window's thread; its limits may be changed.
  TRequestRunner& RequestRunner() { return *requests_; }
  TFindBar& FindBar() { return *findBar_; }
  TPageCopy& PageCopy() { return *copy_; }
  // Hidden until Help, About shows it.
  TfrmAbout& About() { return *frmAbout_; }

  // The window seam.
  std::string AddressText() const override;
  void ShowAddress(const std::string& address) override;
  void SetStatusText(const std::string& text) override;
  void MessageDlg(const std::string& caption, const std::string& message) override;
  std::optional<std::string> AskFileToWrite(const std::string& suggestedName) override;
  int64_t ScrollPosition() const override;
  void SetScrollPosition(int64_t position) override;
  void SetScrollMax(int64_t max) override;
  void FitView() override;
  void RepaintView() override;
  void OpenURL(const std::string& address) override;

  // The request seam: on a worker thread, while the window keeps painting and offers Stop.
  tolvane::net::TFetchResult RunRequest(const std::string& host, int32_t port,
                                        std::string_view request, std::string& answer,
                                        const tolvane::nav::TAnswerUse& use) override;
  void RunSave(const std::string& fileName,
               const std::function<void(const tolvane::model::TWriteControl&)>& write) override;

 protected:
  // The last step of OpenURL: the address, checked, goes to the desktop's opener.
  virtual void HandToBrowser(const QUrl& url);

  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void CreateComponents();
  void CreateMenu();
  void ConnectToolbar();
  // Keyboard shortcuts, attached to the window: the menu items carry none.
  void CreateShortcuts();

  // The window's commands, one slot each: a command's menu item, toolbar button and keyboard
  // shortcuts all connect to its slot, which runs it under the error guard (RunShowingErrors).
  void GoBack();
  void Reload();
  void GoHome();
  void GoToTypedAddress();
  void GoToBookmark();
  void SavePage();
  void Quit();
  void ShowAbout();
  // The commands that only the keyboard reaches.
  void FocusAddress();
  // Copies the page's selection, or without one the current row's text.
  void Copy();
  void CopyRowTarget();

  QString RowTip(int64_t row) const;
  // The design size, centred; on a screen too small for it, as large as the screen's available
  // area allows and wholly on it.
  void PlaceOnScreen();
  void FitOnScreen(const QScreen& screen);
  // Web links and Help pages go to the desktop's opener; a failed hand-off is said in the status
  // bar.
  void CreateWebOpener();

  // Where the save dialog opens: the folder of the last save in this run, at first the user's
  // download folder (the home folder when there is none).
  QString SaveFolder() const;

  void FormShow();
  // Shows `status` in the status bar and has screen readers say it.
  void ShowStatus(const QString& status);
  // What the announcement of a page just shown says of it: its size and first row with text.
  QString PageSummary() const;

  // Runs one command. An error that escapes it is shown in an error box, and the program goes on.
  template <class Command>
  void RunShowingErrors(Command command);
  void ShowEscapedError(std::string_view message);

  tolvane::nav::TBrowser browser_;
  TToolbar* plToolbar_ = nullptr;
  TMainPanel* plMain_ = nullptr;
  TEmptyViewHint* emptyHint_ = nullptr;
  QStatusBar* sbMain_ = nullptr;
  TRequestRunner* requests_ = nullptr;
  QString saveFolder_;
  TFindBar* findBar_ = nullptr;
  TPageCopy* copy_ = nullptr;
  TfrmAbout* frmAbout_ = nullptr;
  TWebOpener* webOpener_ = nullptr;
  bool started_ = false;
  // The start-up fetch runs once, on the first show.
  bool formShown_ = false;
  // A page has been shown since the status bar last changed.
  bool pageShown_ = false;
};
