/*
 * Registers the compiled-in resource bundle once per process and renders SVG files into pixmaps
 * sized for a device pixel ratio.
 */
#include "ui/resources.h"

#include <QPainter>
#include <QSvgRenderer>

// Q_INIT_RESOURCE must stand outside any namespace.
static void InitTolvaneResources() {
  Q_INIT_RESOURCE(tolvane);
}

void InitResources() {
  // A function-local static is initialised only on the first call, so later calls register nothing
  // again.
  static const bool done = (InitTolvaneResources(), true);
  (void)done;
}

QPixmap RenderSvg(const QString& path, int width, int height, qreal ratio) {
  QSvgRenderer renderer(path);
  QPixmap pixmap(QSize(qRound(width * ratio), qRound(height * ratio)));
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  painter.end();
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}
