#include "ui/row_look.h"

#include <array>

#include "model/row_kinds.h"

using namespace tolvane::model;

namespace {

struct TLookEntry {
  TElementType Type;
  int Icon;
  QRgb Color;
  bool Underline;
};

// Indexed by TElementType, as the table of row kinds is.
constexpr std::array<TLookEntry, kRowKinds.size()> kLooks = {{
    {etText, 2, kDarkGrey, true},
    {etInfo, -1, kDarkGrey, false},
    {etMenu, 0, kDarkGrey, true},
    {etBinary, 1, 0x0000FF, true},
    {etImage, 4, 0xFF0000, true},
    {etSearch, 5, 0x008000, false},
    {etUnknown, 3, kDarkGrey, false},
    {etHtml, 6, kDarkGrey, true},
}};

constexpr bool IndexedByType() {
  for (size_t i = 0; i < kLooks.size(); ++i)
    if (static_cast<size_t>(kLooks[i].Type) != i) return false;
  return true;
}
static_assert(IndexedByType(), "kLooks must be in TElementType order");

}  // namespace

TRowLook RowLook(TElementType type) {
  if (type < 0 || static_cast<size_t>(type) >= kLooks.size()) {
    // Not a kind any parser makes; drawn as plain text.
    return {-1, QColor(kDarkGrey), false};
  }
  const TLookEntry& look = kLooks[static_cast<size_t>(type)];
  return {look.Icon, QColor(look.Color), look.Underline};
}

bool ShowsHand(TElementType type) {
  return FollowsGopherItem(type);
}
