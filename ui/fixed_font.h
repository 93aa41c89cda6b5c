// The fixed-pitch fonts of the page, the address field and the find field. Each character is
// drawn with its own glyph: no ligatures and no contextual alternates, so that "=>" stays "=" and
// ">" and the server's ASCII art keeps its shape.
#pragma once

#include <QFont>

QFont FixedFont(const QString& family, int pixelSize);
