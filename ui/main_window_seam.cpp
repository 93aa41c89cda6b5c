// What the browser sees of the main window.
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include "ui/address_edit.h"
#include "ui/content_view.h"
#include "ui/main_panel.h"
#include "ui/main_window.h"
#include "ui/request_runner.h"
#include "ui/row_scroll_bar.h"
#include "ui/toolbar.h"

#include <QStatusBar>

std::string TMain::AddressText() const {
  return plToolbar_->edAddress->text().toUtf8().toStdString();
}

void TMain::ShowAddress(const std::string& address) {
  TAddressEdit* field = plToolbar_->edAddress;
  field->setText(QString::fromUtf8(address));
  field->setFocus();
  field->setCursorPosition(static_cast<int>(field->text().size()));
}

void TMain::SetStatusText(const std::string& text) {
  sbMain_->showMessage(QString::fromUtf8(text));
}

void TMain::MessageDlg(const std::string& caption, const std::string& message) {
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(caption), QString::fromUtf8(message),
                  QMessageBox::Ok, this);
  box.exec();
}

std::optional<std::string> TMain::AskFileToWrite(const std::string& suggestedName) {
  const QString path =
      QFileDialog::getSaveFileName(this, QString(), QString::fromUtf8(suggestedName));
  if (path.isEmpty()) return std::nullopt;
  return QFile::encodeName(path).toStdString();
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
