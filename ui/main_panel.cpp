#include "ui/main_panel.h"

#include "ui/content_view.h"
#include "ui/row_scroll_bar.h"

using namespace tolvane::model;

TMainPanel::TMainPanel(const TElementList& rows, QWidget* parent)
    : QFrame(parent),
      rows_(rows),
      scroll_(new TRowScrollBar(this)),
      contents_(new TContentView(rows, *scroll_, this)) {
  setObjectName("plMain");
  setAccessibleName("Page");
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  connect(scroll_, &TRowScrollBar::Change, this, &TMainPanel::sbScrollChange);
}

void TMainPanel::plMainResize() {
  const int64_t clientHeight = contentsRect().height();
  scroll_->setVisible(clientHeight < static_cast<int64_t>(rows_.size()) * RowHeight);
  scroll_->SetPageSize(clientHeight / RowHeight);
  PlaceChildren();
}

void TMainPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  plMainResize();
}

void TMainPanel::sbScrollChange() {
  contents_->update();
}

void TMainPanel::PlaceChildren() {
  // Placed by hand rather than by a layout, so that hiding the bar hands its strip to the view
  // at once, before the next paint.
  QRect client = contentsRect();
  if (scroll_->isVisibleTo(this)) {
    scroll_->setGeometry(client.right() - kScrollBarWidth + 1, client.top(), kScrollBarWidth,
                         client.height());
    client.setWidth(client.width() - kScrollBarWidth);
  }
  contents_->setGeometry(client);
}
