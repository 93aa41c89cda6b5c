/*
 * Maps each row icon to its SVG resource and keeps one rendered pixmap per icon. Each pixmap is
 * built on first draw and all of them are dropped whenever the painter's pixel ratio changes.
 */
#include "ui/row_icons.h"

#include <QPainter>
#include <QSvgRenderer>

#include "ui/resources.h"

namespace {

struct TIconFile {
  TRowIcon Icon;
  const char* File;
};

// Indexed by TRowIcon.
constexpr std::array<TIconFile, TRowIcons::kCount> kFiles = {{
    {TRowIcon::Folder, ":/icons/row_folder.svg"},
    {TRowIcon::Paperclip, ":/icons/row_paperclip.svg"},
    {TRowIcon::Document, ":/icons/row_document.svg"},
    {TRowIcon::Pencil, ":/icons/row_pencil.svg"},
    {TRowIcon::Picture, ":/icons/row_picture.svg"},
    {TRowIcon::Search, ":/icons/row_search.svg"},
    {TRowIcon::Code, ":/icons/row_code.svg"},
}};

// Run at compile time, so a reordered table fails the build instead of drawing the wrong icon.
constexpr bool IndexedByIcon() {
  for (size_t i = 0; i < kFiles.size(); ++i)
    if (static_cast<size_t>(kFiles[i].Icon) != i) return false;
  return true;
}
static_assert(IndexedByIcon(), "kFiles must be in TRowIcon order");

}  // namespace

QString TRowIcons::File(TRowIcon icon) {
  return QString::fromLatin1(kFiles[static_cast<size_t>(icon)].File);
}

void TRowIcons::Draw(QPainter& painter, int x, int y, TRowIcon icon) {
  const int index = static_cast<int>(icon);
  // None is -1 and fails this check, so it draws nothing; Pixmap does no bounds check of its own.
  if (index < 0 || index >= kCount) return;
  painter.drawPixmap(x, y, Pixmap(icon, painter.device()->devicePixelRatioF()));
}

// ratio_ starts at 0, so the first call clears the still-empty cache and records the real ratio.
const QPixmap& TRowIcons::Pixmap(TRowIcon icon, qreal ratio) {
  if (ratio != ratio_) {
    // A new screen density: render all of them again, sharp at the new size.
    ratio_ = ratio;
    for (QPixmap& pixmap : pixmaps_) pixmap = QPixmap();
  }
  const size_t index = static_cast<size_t>(icon);
  QPixmap& pixmap = pixmaps_[index];
  if (pixmap.isNull()) pixmap = RenderSvg(kFiles[index].File, kSize, kSize, ratio);
  return pixmap;
}
