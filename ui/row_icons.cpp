#include "ui/row_icons.h"

#include <QPainter>
#include <QSvgRenderer>

#include "ui/resources.h"

namespace {

constexpr const char* kFiles[TRowIcons::kCount] = {
    ":/icons/row_folder.svg", ":/icons/row_paperclip.svg", ":/icons/row_document.svg",
    ":/icons/row_pencil.svg", ":/icons/row_picture.svg",   ":/icons/row_search.svg",
    ":/icons/row_code.svg",
};

}  // namespace

void TRowIcons::Draw(QPainter& painter, int x, int y, int index) {
  if (index < 0 || index >= kCount) return;
  painter.drawPixmap(x, y, Pixmap(index, painter.device()->devicePixelRatioF()));
}

const QPixmap& TRowIcons::Pixmap(int index, qreal ratio) {
  if (ratio != ratio_) {
    // A new screen density: render all of them again, sharp at the new size.
    ratio_ = ratio;
    for (QPixmap& pixmap : pixmaps_) pixmap = QPixmap();
  }
  QPixmap& pixmap = pixmaps_[index];
  if (pixmap.isNull()) pixmap = RenderSvg(kFiles[index], kSize, kSize, ratio);
  return pixmap;
}
