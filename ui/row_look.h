// How each kind of row is drawn, in one table beside the core's table of row kinds: its icon, text
// colour and underline.
#pragma once

#include <QColor>

#include "model/elements.h"
#include "ui/row_icons.h"

// The grey of page text, in which the progress line over the rows writes too.
inline constexpr QRgb kDarkGrey = 0x444444;

struct TRowLook {
  TRowIcon Icon = TRowIcon::None;
  QColor Color;
  bool Underline = false;
};

TRowLook RowLook(tolvane::model::TElementType type);

// Whether the pointer over the row shows the pointing hand: over the rows whose click fetches a
// Gopher item.
bool ShowsHand(const tolvane::model::TElement& row);
