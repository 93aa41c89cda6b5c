/*
 * Looks up how each element type's row is drawn, in a table whose order is checked at compile
 * time, and decides which rows show the pointing hand.
 */
#include "ui/row_look.h"

#include <array>

#include "model/row_kinds.h"
#include "nav/row_target.h"

using namespace tolvane::model;

namespace {

struct TLookEntry {
  TElementType Type;
  TRowIcon Icon;
  QRgb Color;
  bool Underline;
};

// Indexed by TElementType, as the table of row kinds is.
constexpr std::array<TLookEntry, kRowKinds.size()> kLooks = {{
    {etText, TRowIcon::Document, kDarkGrey, true},
    {etInfo, TRowIcon::None, kDarkGrey, false},
    {etMenu, TRowIcon::Folder, kDarkGrey, true},
    {etBinary, TRowIcon::Paperclip, 0x0000FF, true},
    {etImage, TRowIcon::Picture, 0xFF0000, true},
    {etSearch, TRowIcon::Search, 0x008000, false},
    {etUnknown, TRowIcon::Pencil, kDarkGrey, false},
    {etHtml, TRowIcon::Code, kDarkGrey, true},
}};

constexpr bool IndexedByType() {
  for (size_t i = 0; i < kLooks.size(); ++i)
    if (static_cast<size_t>(kLooks[i].Type) != i) return false;
  return true;
}
static_assert(IndexedByType(), "kLooks must be in TElementType order");

}  // namespace

TRowLook RowLook(TElementType type) {
  // Checked before indexing, since the table holds one entry per known type and nothing for values
  // outside it.
  if (type < 0 || static_cast<size_t>(type) >= kLooks.size()) {
    // Not a kind any parser makes; drawn as plain text.
    return {TRowIcon::None, QColor(kDarkGrey), false};
  }
  const TLookEntry& look = kLooks[static_cast<size_t>(type)];
  // A QColor built from a QRgb ignores its alpha byte, so every row colour comes out opaque.
  return {look.Icon, QColor(look.Color), look.Underline};
}

bool ShowsHand(const TElement& row) {
  // Only rows leading to a Gopher item get the hand; every other lead gives false.
  return tolvane::nav::RowLeadsTo(row) == tolvane::nav::TRowLead::Gopher;
}
