#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <chrono>

#include "model/file_write.h"
#include "nav/row_target.h"
#include "tolvane_settings.h"
#include "ui/about_window.h"
#include "ui/accessibility.h"
#include "ui/accessible_text.h"
#include "ui/address_edit.h"
#include "ui/app_identity.h"
#include "ui/back_button.h"
#include "ui/content_view.h"
#include "ui/display_text.h"
#include "ui/empty_view_hint.h"
#include "ui/find_bar.h"
#include "ui/grow_with_font.h"
#include "ui/main_panel.h"
#include "ui/page_copy.h"
#include "ui/request_runner.h"
#include "ui/resources.h"
#include "ui/row_scroll_bar.h"
#include "ui/row_text.h"
#include "ui/session_settings.h"
#include "ui/status_bar_accessible.h"
#include "ui/toolbar.h"
#include "ui/web_opener.h"

using namespace tolvane::model;
using namespace tolvane::net;
using namespace tolvane::nav;

namespace {

constexpr int kSideBarWidth = 3;
constexpr int kStatusBarHeight = 18;
// Room above and below the status text: the design height at the usual desktop font.
constexpr int kStatusTextMargins = 4;
constexpr int kEscapedErrorChars = 400;
// How far down a page its announcement looks for a row with text.
constexpr int64_t kSummaryRowsLooked = 20;

// The path as the system will be given it. A NUL would end it early, and a character that the
// file name encoding cannot carry would be written as another: either way a different file
// than the one chosen, so such a path is refused and nothing is written.
std::string WritablePath(const QString& path) {
  const QByteArray encoded = QFile::encodeName(path);
  const char* reason = nullptr;
  if (path.contains(QChar(0)))
    reason = kNulInName;
  else if (QFile::decodeName(encoded) != path)
    reason = "the file system cannot store this name as it is";
  if (!reason) return encoded.toStdString();
  QString shown = path;
  shown.replace(QChar(0), QChar(0xFFFD));
  throw TFileError("Unable to create file \"" + shown.toUtf8().toStdString() + "\": " + reason);
}

}  // namespace

TBrowserSettings CompiledBrowserSettings() {
  return {kHomeHost, kBookmarkHost};
}

TMain::TMain(TBrowserSettings settings, QWidget* parent, std::string homepageUrl)
    : QMainWindow(parent), browser_(*this, *this, std::move(settings)) {
  InitResources();
  KeepToolkitSettingsNowhere();
  setObjectName("Main");
  setWindowTitle("Tolvane browser");
  setWindowIcon(AppIcon());
  CreateComponents();
  requests_ = new TRequestRunner(*this, plMain_->Contents(), plMain_->ScrollBar());
  CreateMenu();
  ConnectToolbar();
  CreateShortcuts();
  CreateWebOpener();
  PlaceOnScreen();
  // Last, so that it ties itself to a finished window.
  frmAbout_ = new TfrmAbout(*this, std::move(homepageUrl));
  connect(frmAbout_, &TfrmAbout::OpenRequested, this,
          [this](const QString& address) { OpenURL(address.toStdString()); });
}

void TMain::CreateComponents() {
  auto* client = new QWidget(this);
  auto* rows = new QVBoxLayout(client);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  plToolbar_ = new TToolbar(QString::fromStdString(browser_.HomeAddress()), client);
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
  connect(findBar_, &TFindBar::Announce, this,
          [this](const QString& text) { AnnounceOnStatusBar(*sbMain_, text); });
  setCentralWidget(client);
  connect(&plMain_->Contents(), &TContentView::FollowRow, this,
          [this](qint64 row) { RunShowingErrors([this, row] { browser_.FollowRow(row); }); });
  plMain_->Contents().SetRowTip([this](int64_t row) { return RowTip(row); });
  copy_ = new TPageCopy(plMain_->Contents(), this);
  // What is selected is also the primary selection, for a middle click elsewhere.
  connect(&plMain_->Contents(), &TContentView::SelectionMade, this,
          [this] { copy_->Copy(QClipboard::Selection); });
  emptyHint_ = new TEmptyViewHint(plMain_->Contents());

  sbMain_ = new QStatusBar(this);
  sbMain_->setObjectName("sbMain");
  sbMain_->setAccessibleName("Status");
  sbMain_->setSizeGripEnabled(false);
  GrowWithFont(*sbMain_, kStatusBarHeight,
               [bar = sbMain_] { return bar->fontMetrics().height() + kStatusTextMargins; });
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
  auto item = [this](QMenu* menu, const char* name, const char* caption, auto command) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, command);
  };
  auto separator = [](QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(name); };
  auto help = [this](const char* address) {
    return [this, address] { RunShowingErrors([this, address] { OpenURL(address); }); };
  };

  QMenu* file = mmMain->addMenu("&File");
  file->menuAction()->setObjectName("MenuItem1");
  item(file, "miSave", "Save page ...", &TMain::SavePage);
  item(file, "miQuit", "&Quit", &TMain::Quit);

  QMenu* go = mmMain->addMenu("&Go");
  go->menuAction()->setObjectName("MenuItem2");
  item(go, "miHomepage", "Home", &TMain::GoHome);
  separator(go, "Separator1");
  item(go, "miBack", "&Back", &TMain::GoBack);
  item(go, "miReload", "&Reload", &TMain::Reload);
  separator(go, "Separator3");
  item(go, "miMagicalFish", "Magical Fish (gopher)", &TMain::GoToBookmark);

  QMenu* helpMenu = mmMain->addMenu("&Help");
  helpMenu->menuAction()->setObjectName("MenuItem4");
  QMenu* gopher = helpMenu->addMenu("Gopher");
  gopher->menuAction()->setObjectName("miGopher");
  item(gopher, "mi1436", "RFC 1436", help(kHelpRfc1436Url));
  item(gopher, "mi4266", "RFC 4266", help(kHelpRfc4266Url));
  item(gopher, "miGophHowto", "How to Gopher", help(kHelpHowtoUrl));
  item(gopher, "miGophRunning", "Running a Gopher Server", help(kHelpServerUrl));
  separator(helpMenu, "Separator2");
  item(helpMenu, "miAbout", "About", &TMain::ShowAbout);
}

void TMain::ConnectToolbar() {
  TToolbar* bar = plToolbar_;
  connect(bar, &TToolbar::BackClicked, this, &TMain::GoBack);
  connect(bar, &TToolbar::ReloadClicked, this, &TMain::Reload);
  connect(bar, &TToolbar::HomeClicked, this, &TMain::GoHome);
  connect(bar, &TToolbar::GoClicked, this, &TMain::GoToTypedAddress);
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
  connect(&bar->Address(), &TAddressEdit::returnPressed, this, &TMain::GoToTypedAddress);
  // Down goes on to the page (eventFilter).
  bar->Address().installEventFilter(this);
}

void TMain::CreateWebOpener() {
  webOpener_ = new TWebOpener(this);
  connect(webOpener_, &TWebOpener::Failed, this, [this](const QUrl& url) {
    ShowStatus(QString("No web browser could open \"%1\".")
                   .arg(DisplayText(url.toDisplayString().toUtf8().toStdString())));
  });
}

void TMain::PlaceOnScreen() {
  const int menuHeight = menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height();
  resize(kClientWidth, menuHeight + kClientHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
    FitOnScreen(*screen);
  }
}

void TMain::FitOnScreen(const QScreen& screen) {
  const QRect available = screen.availableGeometry();
  // Before the window is shown its frame is not known yet, and counts for nothing.
  const QMargins frame(
      geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
      frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
  if (available.contains(frameGeometry())) return;
  resize(size().boundedTo(available.size().shrunkBy(frame)));
  const QSize framed = size().grownBy(frame);
  QPoint corner = available.center() - QRect(QPoint(), framed).center();
  corner.setX(std::clamp(corner.x(), available.left(), available.right() + 1 - framed.width()));
  corner.setY(std::clamp(corner.y(), available.top(), available.bottom() + 1 - framed.height()));
  move(corner);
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
  // The focus rests in the address field after each page; Down takes it on to the page's
  // current row, so that the first arrow key on a new page reads a row.
  if (watched == &plToolbar_->Address() && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Down && !(key->modifiers() & ~Qt::KeypadModifier)) {
      plMain_->Contents().setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
    windowHandle()->removeEventFilter(this);
    // Now the frame is known: the window fits the screen with it.
    if (const QScreen* screen = windowHandle()->screen()) FitOnScreen(*screen);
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
  RunShowingErrors([this] { browser_.FormShow(); });
  // The start-up page did not come (no location was set): say what to do instead of leaving a
  // blank view. An empty menu that did load is no failure.
  emptyHint_->setVisible(browser_.Elements().empty() && browser_.CurrentHost().empty());
}

void TMain::GoBack() {
  RunShowingErrors([this] { browser_.GoBack(); });
}

void TMain::Reload() {
  RunShowingErrors([this] { browser_.Reload(); });
}

void TMain::GoHome() {
  RunShowingErrors([this] { browser_.GoHome(); });
}

void TMain::GoToTypedAddress() {
  RunShowingErrors([this] { browser_.GoToTypedAddress(); });
}

void TMain::GoToBookmark() {
  RunShowingErrors([this] { browser_.GoToBookmark(); });
}

void TMain::SavePage() {
  RunShowingErrors([this] { browser_.SavePage(); });
}

void TMain::Quit() {
  RunShowingErrors([this] { close(); });
}

void TMain::ShowAbout() {
  RunShowingErrors([this] { frmAbout_->ShowModal(); });
}

template <class Command>
void TMain::RunShowingErrors(Command command) {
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

// The window seam: what the browser sees of the main window.

std::string TMain::AddressText() const {
  return plToolbar_->Address().text().toUtf8().toStdString();
}

void TMain::ShowAddress(const std::string& address) {
  TAddressEdit& field = plToolbar_->Address();
  field.ShowAddress(QString::fromUtf8(address));
  field.setFocus();
}

void TMain::SetStatusText(const std::string& text) {
  ShowStatus(DisplayText(text));
}

void TMain::ShowStatus(const QString& status) {
  sbMain_->showMessage(status);
  // Heard at once, with what a sighted user sees of a page just shown.
  AnnounceOnStatusBar(*sbMain_, pageShown_ ? PageSummary() + " " + status : status);
  pageShown_ = false;
}

QString TMain::PageSummary() const {
  const TElementList& rows = browser_.Elements();
  if (rows.empty()) return "Empty page.";
  QString summary =
      rows.size() == 1 ? QString("Page of 1 row") : QString("Page of %1 rows").arg(rows.size());
  // The first row that says something.
  for (int64_t row = 0;
       row < std::min<int64_t>(kSummaryRowsLooked, static_cast<int64_t>(rows.size())); ++row) {
    const std::optional<TElement> found = rows.At(row);
    if (found && !DrawableText(found->Text).empty())
      return summary + ": " + AsSentence(DisplayText(DrawableText(found->Text)));
  }
  return summary + ".";
}

void TMain::MessageDlg(const std::string& caption, const std::string& message) {
  // A message may name a host or a selector of megabytes; laid out whole, it froze the window.
  QMessageBox box(QMessageBox::Critical, DisplayText(caption), DisplayText(message),
                  QMessageBox::Ok, this);
  box.exec();
}

std::optional<std::string> TMain::AskFileToWrite(const std::string& suggestedName) {
  // The folder is set apart from the name: given as one path, a name that is also a folder's
  // ("..", or "Documents" in the home folder) would open the dialog in that folder.
  QFileDialog dlgSave(this);
  dlgSave.setObjectName("dlgSave");
  dlgSave.setAcceptMode(QFileDialog::AcceptSave);
  dlgSave.setFileMode(QFileDialog::AnyFile);
  // Qt's own dialog keeps its state where the session says; a desktop's native one (GTK's) would
  // write the user's list of recent files and its own settings into the home.
  dlgSave.setOption(QFileDialog::DontUseNativeDialog);
  dlgSave.setDirectory(SaveFolder());
  if (!suggestedName.empty()) dlgSave.selectFile(QString::fromUtf8(suggestedName));
  if (dlgSave.exec() != QDialog::Accepted) return std::nullopt;
  const QString path = dlgSave.selectedFiles().value(0);
  if (path.isEmpty()) return std::nullopt;
  std::string written = WritablePath(path);
  const QString folder = QFileInfo(path).absolutePath();
  if (QFileInfo(folder).isDir()) saveFolder_ = folder;
  return written;
}

QString TMain::SaveFolder() const {
  if (!saveFolder_.isEmpty()) return saveFolder_;
  const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  return !downloads.isEmpty() && QFileInfo(downloads).isDir() ? downloads : QDir::homePath();
}

int64_t TMain::ScrollPosition() const {
  return plMain_->ScrollBar().Position();
}

void TMain::SetScrollPosition(int64_t position) {
  plMain_->ScrollBar().SetPosition(position);
}

void TMain::SetScrollMax(int64_t max) {
  plMain_->ScrollBar().SetMax(max);
}

void TMain::FitView() {
  plMain_->plMainResize();
}

void TMain::RepaintView() {
  // Only the page refresh repaints at once, so this is where a new page is shown.
  plMain_->Contents().PageRefreshed();
  if (!browser_.Elements().empty()) emptyHint_->hide();
  plMain_->Contents().repaint();
  pageShown_ = true;
}

void TMain::OpenURL(const std::string& address) {
  const QUrl url(QString::fromUtf8(address));
  // Without a scheme there is nothing to hand over.
  if (url.isValid() && !url.scheme().isEmpty()) HandToBrowser(url);
}

void TMain::HandToBrowser(const QUrl& url) {
  webOpener_->Open(url);
}

TFetchResult TMain::RunRequest(const std::string& host, int32_t port, std::string_view request,
                               std::string& answer, const TAnswerUse& use) {
  return requests_->Run(host, port, request, answer, use);
}

void TMain::RunSave(const std::string& fileName,
                    const std::function<void(const TWriteControl&)>& write) {
  requests_->RunSave(DisplayText(fileName), write);
}

// The main window's keyboard shortcuts. Each connects to the slot of its command, as the
// command's menu item and toolbar button do; while a request runs the request runner lets none
// of them through but Esc, which stops the request.
void TMain::CreateShortcuts() {
  auto keys = [this](QWidget* owner, std::initializer_list<QKeySequence> sequences, auto* target,
                     auto command) {
    for (const QKeySequence& sequence : sequences) {
      // Window-wide, but only while the owner is visible.
      auto* shortcut = new QShortcut(sequence, owner);
      shortcut->setContext(Qt::WindowShortcut);
      connect(shortcut, &QShortcut::activated, target, command);
    }
  };

  // Not Backspace: the address field has the focus after every load, where it edits the address.
  keys(this, {QKeySequence(Qt::ALT | Qt::Key_Left)}, this, &TMain::GoBack);
  new TBackButton(*this, [this] { GoBack(); });
  keys(this, {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}, this, &TMain::Reload);
  keys(this, {QKeySequence(Qt::ALT | Qt::Key_Home)}, this, &TMain::GoHome);
  keys(this,
       {QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::Key_F6),
        QKeySequence(Qt::ALT | Qt::Key_D)},
       this, &TMain::FocusAddress);
  keys(this, {QKeySequence(Qt::CTRL | Qt::Key_S)}, this, &TMain::SavePage);
  keys(this, {QKeySequence(Qt::CTRL | Qt::Key_Q)}, this, &TMain::Quit);
  keys(this, {QKeySequence(Qt::CTRL | Qt::Key_F)}, findBar_, &TFindBar::Open);
  // A text field with a selection copies that instead, and selects its own text.
  keys(this, {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}, this,
       &TMain::Copy);
  keys(this, {QKeySequence(Qt::CTRL | Qt::Key_A)}, &plMain_->Contents(), &TContentView::SelectAll);
  keys(this, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)}, this, &TMain::CopyRowTarget);

  keys(findBar_, {QKeySequence(Qt::Key_Escape)}, findBar_, &TFindBar::Close);
  keys(findBar_, {QKeySequence(Qt::Key_F3)}, findBar_, &TFindBar::FindNext);
  keys(findBar_, {QKeySequence(Qt::SHIFT | Qt::Key_F3)}, findBar_, &TFindBar::FindPrevious);
}

void TMain::FocusAddress() {
  TAddressEdit& field = plToolbar_->Address();
  field.setFocus(Qt::ShortcutFocusReason);
  field.selectAll();
}

void TMain::Copy() {
  const TContentView& view = plMain_->Contents();
  if (!view.Selection().Empty()) {
    copy_->Copy(QClipboard::Clipboard);
    return;
  }
  const int64_t row = view.CurrentRow();
  const std::optional<TElement> found = view.Rows().At(row);
  if (!found) return;
  const std::string_view text = DrawableText(found->Text);
  QGuiApplication::clipboard()->setText(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TMain::CopyRowTarget() {
  const TContentView& view = plMain_->Contents();
  const int64_t row = view.CurrentRow();
  const std::optional<TElement> found = view.Rows().At(row);
  if (!found) return;
  const std::optional<TRowTarget> target =
      RowTarget(*found, browser_.CurrentHost(), browser_.CurrentPort());
  if (target) QGuiApplication::clipboard()->setText(QString::fromStdString(target->Address));
}

QString TMain::RowTip(int64_t row) const {
  const std::optional<TElement> found = browser_.Elements().At(row);
  if (!found) return {};
  const std::optional<TRowTarget> target =
      RowTarget(*found, browser_.CurrentHost(), browser_.CurrentPort());
  if (!target) return {};
  QString tip = DisplayText(target->Address);
  if (!target->Kind.empty())
    tip += " (" + QString::fromLatin1(target->Kind.data(), target->Kind.size()) + ")";
  return tip;
}
