// The seven 16 x 16 row icons (ilContents), rendered from SVG for the screen's pixel ratio.
#pragma once

#include <QPixmap>
#include <QString>
#include <array>
#include <cstdint>

class QPainter;

// Named by what they show; each is drawn from its own file.
enum class TRowIcon : int8_t {
  None = -1,
  Folder,
  Paperclip,
  Document,
  Pencil,
  Picture,
  Search,
  Code,
};

class TRowIcons {
 public:
  static constexpr int kCount = 7;
  static constexpr int kSize = 16;

  // The resource that `icon` is drawn from (not None).
  static QString File(TRowIcon icon);
  // Draws `icon` with its top-left corner at (x, y), blended by its alpha; None draws nothing.
  void Draw(QPainter& painter, int x, int y, TRowIcon icon);

 private:
  const QPixmap& Pixmap(TRowIcon icon, qreal ratio);

  qreal ratio_ = 0;
  std::array<QPixmap, kCount> pixmaps_;
};
