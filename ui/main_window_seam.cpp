// What the browser sees of the main window.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>

#include "model/file_write.h"
#include "ui/address_edit.h"
#include "ui/content_view.h"
#include "ui/display_text.h"
#include "ui/main_panel.h"
#include "ui/main_window.h"
#include "ui/request_runner.h"
#include "ui/row_scroll_bar.h"
#include "ui/toolbar.h"

#include <QStatusBar>

using namespace tolvane::model;
using namespace tolvane::net;

namespace {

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

std::string TMain::AddressText() const {
  return plToolbar_->Address().text().toUtf8().toStdString();
}

void TMain::ShowAddress(const std::string& address) {
  TAddressEdit& field = plToolbar_->Address();
  field.setText(QString::fromUtf8(address));
  field.setFocus();
  field.setCursorPosition(static_cast<int>(field.text().size()));
}

void TMain::SetStatusText(const std::string& text) {
  sbMain_->showMessage(DisplayText(text));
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
  plMain_->Contents().repaint();
}

void TMain::OpenURL(const std::string& address) {
  const QUrl url(QString::fromUtf8(address));
  // Without a scheme there is nothing to hand over.
  if (url.isValid() && !url.scheme().isEmpty()) QDesktopServices::openUrl(url);
}

TFetchResult TMain::RunRequest(const std::string& host, int32_t port, std::string_view request,
                               std::string& answer, const TAnswerUse& use) {
  return requests_->Run(host, port, request, answer, use);
}
