// The seven 16 x 16 row icons (ilContents), rendered from SVG for the screen's pixel ratio.
#pragma once

#include <QPixmap>
#include <array>

class QPainter;

class TRowIcons {
 public:
  static constexpr int kCount = 7;
  static constexpr int kSize = 16;

  // Draws icon `index` with its top-left corner at (x, y), blended by its alpha.
  void Draw(QPainter& painter, int x, int y, int index);

 private:
  const QPixmap& Pixmap(int index, qreal ratio);

  qreal ratio_ = 0;
  std::array<QPixmap, kCount> pixmaps_;
};
