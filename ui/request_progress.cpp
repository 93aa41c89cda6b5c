/*
 * Builds the panel that floats at the foot of a given view while a fetch or a save runs, and keeps
 * its text current. The constructor lays out a target label, an endless busy bar, a status label
 * and a Stop button, then filters resize events of both the view and the target label. A view
 * resize re-places the panel, and a label resize elides the target again. Start or StartSave go
 * through Begin, which records the mode and target and resets the status line. Update or
 * UpdateBuilding then replace that line. The panel starts hidden, and nothing here shows it.
 */
#include "ui/request_progress.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "nav/size_text.h"
#include "ui/display_text.h"
#include "ui/row_look.h"

using tolvane::nav::RateText;
using tolvane::nav::SizeText;

namespace {

// Place uses both: a view of 800×600 gives geometry (8, 544, 784, 48), and a view under 56 high
// puts the panel at y 0.
constexpr int kHeight = 48;
constexpr int kMargin = 8;

// A count below zero never reads as a huge size.
QString Bytes(int64_t bytes) {
  return QString::fromStdString(SizeText(static_cast<uint64_t>(std::max<int64_t>(bytes, 0))));
}

}  // namespace

QString RequestTargetText(std::string_view host, int32_t port, std::string_view request) {
  // Host and port always appear, and the request follows a space only when there is one: host "h",
  // port 70 and an empty request give "h:70".
  QString text = DisplayText(host) + ":" + QString::number(static_cast<uint16_t>(port));
  if (!request.empty()) text += " " + DisplayText(request);
  return text;
}

TRequestProgress::TRequestProgress(QWidget& view) : QFrame(&view), view_(view) {
  setObjectName("RequestProgress");
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(0xF2, 0xF2, 0xF2));
  colours.setColor(QPalette::WindowText, QColor(kDarkGrey));
  setPalette(colours);
  // Always drawn left to right, whatever the text holds.
  setLayoutDirection(Qt::LeftToRight);

  targetLabel_ = new QLabel(this);
  targetLabel_->setObjectName("RequestTarget");
  targetLabel_->setTextFormat(Qt::PlainText);
  // Its width comes from the frame alone; the text is elided to fit.
  targetLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  targetLabel_->installEventFilter(this);
  statusLabel_ = new QLabel(this);
  statusLabel_->setObjectName("RequestStatus");
  statusLabel_->setTextFormat(Qt::PlainText);
  busy_ = new QProgressBar(this);
  busy_->setRange(0, 0);  // no end known: the bar just runs
  busy_->setTextVisible(false);
  busy_->setFixedSize(96, 10);
  stop_ = new QPushButton("Stop", this);
  stop_->setObjectName("RequestStop");
  stop_->setToolTip("Stop this request (Esc)");
  // The address field keeps the keyboard focus.
  stop_->setFocusPolicy(Qt::NoFocus);
  connect(stop_, &QPushButton::clicked, this, &TRequestProgress::StopClicked);

  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  text->addWidget(targetLabel_);
  auto* status = new QHBoxLayout;
  status->addWidget(busy_);
  status->addSpacing(8);
  status->addWidget(statusLabel_, 1);
  text->addLayout(status);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 4, 8, 4);
  row->addLayout(text, 1);
  row->addWidget(stop_);

  hide();
  // From now on Place follows each resize of the view, and this call sets the first geometry.
  view_.installEventFilter(this);
  Place();
}

void TRequestProgress::StartSave(const QString& target) {
  Begin(target, true);
}

void TRequestProgress::Start(const QString& target) {
  Begin(target, false);
}

void TRequestProgress::Begin(const QString& target, bool saving) {
  saving_ = saving;
  target_ = target;
  ElideTarget();
  targetLabel_->setToolTip(target);
  // Zero bytes selects the waiting or writing text, and rate -1 and 0 seconds add nothing.
  Update(0, -1, 0);
}

void TRequestProgress::Update(int64_t bytes, double bytesPerSecond, int64_t seconds) {
  QString text;
  if (saving_)
    text = bytes == 0 ? QString("Writing") : Bytes(bytes) + " written";
  else
    text = bytes == 0 ? QString("Waiting for the server") : Bytes(bytes) + " received";
  // The rate is added only once bytes have come and the rate is not below 0: (2048, 1024, 3) gives
  // size, rate and ", 3 s".
  if (bytes > 0 && bytesPerSecond >= 0)
    text += ", " + QString::fromStdString(RateText(bytesPerSecond));
  if (seconds > 0) text += QString(", %1 s").arg(seconds);
  statusLabel_->setText(text);
}

void TRequestProgress::UpdateBuilding(int64_t bytes, int64_t rows, int64_t seconds) {
  QString text = Bytes(bytes) + " received, building the page";
  // One row reads ": 1 row"; rows below 0 add nothing.
  if (rows >= 0) text += QString(": %1 %2").arg(rows).arg(rows == 1 ? "row" : "rows");
  if (seconds > 0) text += QString(", %1 s").arg(seconds);
  statusLabel_->setText(text);
}

QString TRequestProgress::Target() const {
  return target_;
}

QString TRequestProgress::Status() const {
  return statusLabel_->text();
}

bool TRequestProgress::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    if (watched == &view_) Place();
    if (watched == targetLabel_) ElideTarget();
  }
  // The base filter's answer is returned, so the watched objects still get their resize events.
  return QFrame::eventFilter(watched, event);
}

void TRequestProgress::Place() {
  const int width = std::max(view_.width() - 2 * kMargin, 0);
  setGeometry(kMargin, std::max(view_.height() - kHeight - kMargin, 0), width, kHeight);
}

void TRequestProgress::ElideTarget() {
  // Before layout the label may be 0 wide, so at least 1 is passed.
  const int room = std::max(targetLabel_->width(), 1);
  // The prefix is elided together with the target. The full target stays in the tooltip that Begin
  // sets.
  targetLabel_->setText(targetLabel_->fontMetrics().elidedText(
      (saving_ ? "Saving to " : "Fetching ") + target_, Qt::ElideRight, room));
}
