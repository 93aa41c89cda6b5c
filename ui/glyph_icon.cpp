/*
 * Makes icons that draw an SVG in a single chosen colour. TGlyphIconEngine renders the SVG through
 * a plain QIcon, then fills its pixels with the colour for the mode while keeping their coverage.
 * paint goes through pixmap, and sizes come from the plain icon.
 */
#include "ui/glyph_icon.h"

#include <QIconEngine>
#include <QPainter>

namespace {

class TGlyphIconEngine : public QIconEngine {
 public:
  TGlyphIconEngine(const QString& path, const QColor& normal, const QColor& disabled)
      : path_(path), shape_(path), normal_(normal), disabled_(disabled) {}

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    // The SVG engine's own rendering, as the glyphs were drawn before they were coloured; only
    // the colour of its pixels changes, their coverage stays.
    QImage image = shape_.pixmap(size, 1.0, QIcon::Normal, state)
                       .toImage()
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // SourceIn keeps each pixel's alpha and takes the fill's colour, so antialiased edges stay as
    // soft as they were rendered.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), mode == QIcon::Disabled ? disabled_ : normal_);
    painter.end();
    return QPixmap::fromImage(std::move(image));
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    // The pixmap is rendered in device pixels and then tagged with the ratio, so it is drawn sharp
    // at the rect's logical size.
    const qreal ratio = painter->device()->devicePixelRatioF();
    QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
    drawn.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect, drawn);
  }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State state) override {
    return shape_.actualSize(size, QIcon::Normal, state);
  }

  QIconEngine* clone() const override { return new TGlyphIconEngine(path_, normal_, disabled_); }

  QString key() const override { return QStringLiteral("TGlyphIconEngine"); }

 private:
  QString path_;
  QIcon shape_;
  QColor normal_;
  QColor disabled_;
};

}  // namespace

QIcon GlyphIcon(const QString& path, const QColor& normal, const QColor& disabled) {
  return QIcon(new TGlyphIconEngine(path, normal, disabled));
}
