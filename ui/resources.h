// The pictures compiled into the program (resources/tolvane.qrc).
#pragma once

#include <QPixmap>
#include <QString>

// Registers the compiled-in resources; safe to call more than once.
void InitResources();

// The SVG at `path` rendered to width x height logical pixels at the given pixel ratio.
QPixmap RenderSvg(const QString& path, int width, int height, qreal ratio);

inline const QString kAppIconPath = QStringLiteral(":/icons/tolvane.svg");
