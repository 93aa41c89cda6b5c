// What each kind of row is, in one table: the menu type characters that make it, what following
// it does, and its names. Adding or changing a kind is one edit here (and one in the window's
// table of looks).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "model/elements.h"

namespace tolvane::model {

// What a click on a row of the kind does (given the fields it needs).
enum class TFollow : uint8_t {
  Nothing,
  ShowPage,  // fetch a Gopher text or menu and show it
  Download,  // fetch a Gopher item into a file the user picks
  WebLink,   // hand a web address to the system's browser
};

struct TRowKind {
  TElementType Type;
  // The menu type characters that make a row of this kind; the unknown kind takes all others.
  std::string_view TypeCharacters;
  TFollow Follow;
  // The item's kind in a row's address tip ("menu"); empty where the tip names none.
  std::string_view Word;
  // What a screen reader says the row is.
  std::string_view SpokenName;
};

// Indexed by TElementType.
inline constexpr std::array<TRowKind, 8> kRowKinds = {{
    {etText, "0", TFollow::ShowPage, "text", "text document"},
    {etInfo, "i", TFollow::Nothing, "", "information"},
    {etMenu, "1", TFollow::ShowPage, "menu", "menu"},
    {etBinary, "59", TFollow::Download, "binary", "binary file"},
    {etImage, "I", TFollow::Download, "image", "image"},
    {etSearch, "7", TFollow::Nothing, "", "search"},
    {etUnknown, "", TFollow::Nothing, "", "unknown"},
    {etHtml, "h", TFollow::WebLink, "", "web link"},
}};

// The kind's entry; the unknown kind's for a value outside the table.
constexpr const TRowKind& RowKind(int32_t type) {
  return type >= 0 && static_cast<size_t>(type) < kRowKinds.size()
             ? kRowKinds[static_cast<size_t>(type)]
             : kRowKinds[etUnknown];
}

// Whether following the row fetches a Gopher item (shown or downloaded).
constexpr bool FollowsGopherItem(TElementType type) {
  const TFollow follow = RowKind(type).Follow;
  return follow == TFollow::ShowPage || follow == TFollow::Download;
}

namespace row_kinds_detail {

constexpr bool IndexedByType() {
  for (size_t i = 0; i < kRowKinds.size(); ++i)
    if (static_cast<size_t>(kRowKinds[i].Type) != i) return false;
  return true;
}
static_assert(IndexedByType(), "kRowKinds must be in TElementType order");

constexpr std::array<TElementType, 256> TypeOfCharacter() {
  std::array<TElementType, 256> types{};
  types.fill(etUnknown);
  for (const TRowKind& kind : kRowKinds)
    for (const char c : kind.TypeCharacters) types[static_cast<unsigned char>(c)] = kind.Type;
  return types;
}

// Looked up once per menu line, so a table rather than a search.
inline constexpr std::array<TElementType, 256> kTypeOfCharacter = TypeOfCharacter();

}  // namespace row_kinds_detail

// The row kind that a menu line's first byte gives.
constexpr TElementType ElementTypeOf(char typeCharacter) {
  return row_kinds_detail::kTypeOfCharacter[static_cast<unsigned char>(typeCharacter)];
}

}  // namespace tolvane::model
