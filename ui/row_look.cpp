#include "ui/row_look.h"

namespace {

const QColor kDarkGrey(0x44, 0x44, 0x44);

}  // namespace

TRowLook RowLook(TElementType type) {
  switch (type) {
    case etText:
      return {2, kDarkGrey, true};
    case etInfo:
      return {-1, kDarkGrey, false};
    case etMenu:
      return {0, kDarkGrey, true};
    case etBinary:
      return {1, QColor(0x00, 0x00, 0xFF), true};
    case etImage:
      return {4, QColor(0xFF, 0x00, 0x00), true};
    case etSearch:
      return {5, QColor(0x00, 0x80, 0x00), false};
    case etUnknown:
      return {3, kDarkGrey, false};
    case etHtml:
      return {6, kDarkGrey, true};
  }
  // Not a kind any parser makes; drawn as plain text.
  return {-1, kDarkGrey, false};
}

bool ShowsHand(TElementType type) {
  return type == etText || type == etMenu || type == etBinary || type == etImage;
}
