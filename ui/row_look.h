// How each kind of row is drawn, in one table beside the core's table of row kinds: its icon, text
// colour and underline.
#pragma once

#include <QColor>

#include "model/elements.h"

// The grey of page text, in which the progress line over the rows writes too.
inline constexpr QRgb kDarkGrey = 0x444444;

struct TRowLook {
  int Icon = -1;  // index into the row icons; -1 for none
  QColor Color;
  bool Underline = false;
};

TRowLook RowLook(tolvane::model::TElementType type);

// Whether the pointer over a row of this kind shows the pointing hand: over the rows whose click
// fetches a Gopher item.
bool ShowsHand(tolvane::model::TElementType type);
