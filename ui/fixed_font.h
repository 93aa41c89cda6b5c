// The fixed-pitch fonts of the page, the address field and the find field. Each character is
// drawn with its own glyph: no ligatures and no contextual alternates, so that "=>" stays "=" and
// ">" and the server's ASCII art keeps its shape.
#pragma once

#include <QFont>
#include <QString>

// The page's rows are drawn in the light cut; the fields where the user types in the regular one.
inline const QString kPageFontFamily = QStringLiteral("Fira Code Light");
inline const QString kFieldFontFamily = QStringLiteral("Fira Code");

QFont FixedFont(const QString& family, int pixelSize);
