#include "ui/main_window.h"

#include <QApplication>
#include <QBoxLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>
#include <chrono>

#include "tolvane_settings.h"
#include "ui/about_window.h"
#include "ui/accessibility.h"
#include "ui/address_edit.h"
#include "ui/app_identity.h"
#include "ui/content_view.h"
#include "ui/display_text.h"
#include "ui/find_bar.h"
#include "ui/main_panel.h"
#include "ui/request_runner.h"
#include "ui/resources.h"
#include "ui/row_scroll_bar.h"
#include "ui/toolbar.h"

using namespace tolvane::nav;

namespace {

constexpr int kSideBarWidth = 3;
constexpr int kStatusBarHeight = 18;
constexpr std::chrono::milliseconds kStartUpFallback{1000};
constexpr int kEscapedErrorChars = 400;

}  // namespace

TBrowserSettings CompiledBrowserSettings() {
  return {kHomeHost, kBookmarkHost};
}

TMain::TMain(TBrowserSettings settings, QWidget* parent, std::string homepageUrl)
    : QMainWindow(parent), browser_(*this, *this, std::move(settings)) {
  InitResources();
  setObjectName("Main");
  setWindowTitle("Tolvane browser");
  setWindowIcon(AppIcon());
  CreateComponents();
  requests_ = new TRequestRunner(*this, plMain_->Contents(), plMain_->ScrollBar());
  CreateMenu();
  ConnectToolbar();
  CreateShortcuts();
  PlaceOnScreen();
  // Last, so that it ties itself to a finished window.
  frmAbout_ = new TfrmAbout(*this, std::move(homepageUrl));
}

void TMain::CreateComponents() {
  auto* client = new QWidget(this);
  auto* rows = new QVBoxLayout(client);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  plToolbar_ = new TToolbar(
      QString::fromStdString("gopher://" + browser_.Settings().HomeHost + "/"), client);
  rows->addWidget(plToolbar_);

  auto* below = new QHBoxLayout;
  below->setSpacing(0);
  // A splitter with nothing to its left: it moves nothing, so a plain strip with its cursor.
  auto* spSideBar = new QWidget(client);
  spSideBar->setObjectName("spSideBar");
  spSideBar->setAccessibleName("Side bar");
  spSideBar->setFixedWidth(kSideBarWidth);
  spSideBar->setCursor(Qt::SplitHCursor);
  below->addWidget(spSideBar);
  plMain_ = new TMainPanel(browser_.Elements(), client);
  below->addWidget(plMain_, 1);
  rows->addLayout(below, 1);
  // Hidden until asked for, and then taken from the content panel's height.
  findBar_ = new TFindBar(plMain_->Contents(), client);
  rows->addWidget(findBar_);
  setCentralWidget(client);
  connect(&plMain_->Contents(), &TContentView::FollowRow, this,
          [this](qint64 row) { Run([this, row] { browser_.FollowRow(row); }); });
  plMain_->Contents().SetRowTip([this](int64_t row) { return RowTip(row); });

  sbMain_ = new QStatusBar(this);
  sbMain_->setObjectName("sbMain");
  sbMain_->setAccessibleName("Status");
  sbMain_->setSizeGripEnabled(false);
  sbMain_->setFixedHeight(kStatusBarHeight);
  setStatusBar(sbMain_);
  sbMain_->showMessage("Starting up, please wait.");
  AnnounceStatusChanges(*sbMain_);
  // The content view comes right after the address field in the Tab order.
  QWidget::setTabOrder(&plToolbar_->Address(), &plMain_->Contents());
  QWidget::setTabOrder(&plMain_->Contents(), &plMain_->ScrollBar());
}

void TMain::CreateMenu() {
  auto* mmMain = new QMenuBar(this);
  mmMain->setObjectName("mmMain");
  mmMain->setAccessibleName("Menu bar");
  setMenuBar(mmMain);
  auto item = [this](QMenu* menu, const char* name, const char* caption, auto handler) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    if constexpr (!std::is_same_v<decltype(handler), std::nullptr_t>)
      connect(action, &QAction::triggered, this, [this, handler] { Run(handler); });
    return action;
  };
  auto separator = [](QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(name); };
  auto help = [this](const char* address) { return [this, address] { OpenURL(address); }; };

  QMenu* file = mmMain->addMenu("File");
  file->menuAction()->setObjectName("MenuItem1");
  miSave_ = item(file, "miSave", "Save page ...", [this] { browser_.SavePage(); });
  miQuit_ = item(file, "miQuit", "&Quit", [this] { close(); });

  QMenu* go = mmMain->addMenu("Go");
  go->menuAction()->setObjectName("MenuItem2");
  item(go, "miHomepage", "Home", [this] { browser_.GoHome(); });
  separator(go, "Separator1");
  item(go, "miBack", "&Back", [this] { browser_.GoBack(); });
  item(go, "miReload", "&Reload", [this] { browser_.Reload(); });
  separator(go, "Separator3");
  item(go, "miMagicalFish", "Magical Fish (gopher)", [this] { browser_.GoToBookmark(); });

  QMenu* helpMenu = mmMain->addMenu("Help");
  helpMenu->menuAction()->setObjectName("MenuItem4");
  QMenu* gopher = helpMenu->addMenu("Gopher");
  gopher->menuAction()->setObjectName("miGopher");
  item(gopher, "mi1436", "RFC 1436", help(kHelpRfc1436Url));
  item(gopher, "mi4266", "RFC 4266", help(kHelpRfc4266Url));
  item(gopher, "miGophHowto", "How to Gopher", help(kHelpHowtoUrl));
  item(gopher, "miGophRunning", "Running a Gopher Server", help(kHelpServerUrl));
  separator(helpMenu, "Separator2");
  item(helpMenu, "miAbout", "About", [this] { frmAbout_->ShowModal(); });
}

void TMain::ConnectToolbar() {
  TToolbar* bar = plToolbar_;
  connect(bar, &TToolbar::BackClicked, this, [this] { Run([this] { browser_.GoBack(); }); });
  connect(bar, &TToolbar::ReloadClicked, this, [this] { Run([this] { browser_.Reload(); }); });
  connect(bar, &TToolbar::HomeClicked, this, [this] { Run([this] { browser_.GoHome(); }); });
  connect(bar, &TToolbar::GoClicked, this,
          [this] { Run([this] { browser_.GoToTypedAddress(); }); });
  connect(&bar->Address(), &TAddressEdit::TooLong, this, [this](qsizetype length) {
    QMessageBox box(QMessageBox::Warning, kApplicationTitle,
                    QString("The address was left as it was: it would have been %1 characters "
                            "long, and the address field holds at most %2.")
                        .arg(length)
                        .arg(TAddressEdit::kMaxAddressLength),
                    QMessageBox::Ok, this);
    box.exec();
  });
  // Return and the keypad's Enter both.
  connect(&bar->Address(), &QLineEdit::returnPressed, this,
          [this] { Run([this] { browser_.GoToTypedAddress(); }); });
}

void TMain::PlaceOnScreen() {
  const int menuHeight = menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height();
  resize(kClientWidth, menuHeight + kClientHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (started_) return;
  started_ = true;
  // The start-up request waits until the window has been put on the screen and painted, or
  // for a while if the window system never says so (a window opened on a hidden desktop).
  windowHandle()->installEventFilter(this);
  QTimer::singleShot(kStartUpFallback, this, &TMain::FormShow);
}

bool TMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
    windowHandle()->removeEventFilter(this);
    // Queued: the expose paints the window first.
    QMetaObject::invokeMethod(this, &TMain::FormShow, Qt::QueuedConnection);
  }
  return QMainWindow::eventFilter(watched, event);
}

bool TMain::event(QEvent* event) {
  // Menu items would put their (empty) status tips in the status bar while pointed at and wipe
  // the text that navigation wrote there; that text stays until navigation writes another.
  if (event->type() == QEvent::StatusTip) return true;
  return QMainWindow::event(event);
}

void TMain::FormShow() {
  if (formShown_) return;
  formShown_ = true;
  Run([this] { browser_.FormShow(); });
}

template <class Command>
void TMain::Run(Command command) {
  try {
    command();
  } catch (const std::exception& error) {
    ShowEscapedError(error.what());
  } catch (...) {
    ShowEscapedError("An unexpected error stopped the command.");
  }
}

void TMain::ShowEscapedError(std::string_view message) {
  // It may quote a typed address, or a file name of up to 255 bytes in its folder: room enough
  // for such a name and the reason after it.
  QMessageBox box(QMessageBox::Critical, kApplicationTitle,
                  DisplayText(message, kEscapedErrorChars), QMessageBox::Ok, this);
  box.exec();
}
