// The toolbar's glyphs: black strokes drawn in SVG, shown in the colour the palette gives button
// text, so that they stay legible on dark buttons as on light ones.
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The SVG at `path` as an icon whose strokes are `normal` (or `disabled` for a disabled button),
// with the SVG's own shape and edges at every size and pixel ratio.
QIcon GlyphIcon(const QString& path, const QColor& normal, const QColor& disabled);
