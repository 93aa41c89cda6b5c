// The name suggested for a download: what a server puts in the selector's last part must never
// reach the save dialog as a control character, a folder name or an overlong name.
#include "nav/download_name.h"

#include <gtest/gtest.h>

#include <string>

using namespace tolvane::nav;

namespace {

using namespace std::string_literals;

struct TNameCase {
  std::string Selector;
  std::string Name;
};

void ExpectNames(const TNameCase* begin, const TNameCase* end) {
  for (const TNameCase* c = begin; c != end; ++c)
    EXPECT_EQ(SafeDownloadName(c->Selector), c->Name) << testing::PrintToString(c->Selector);
}

TEST(SafeDownloadName, OrdinaryNamesAreTheFileNamePartUnchanged) {
  const TNameCase cases[] = {
      {"/pub/file.zip", "file.zip"},
      {"dir\\file.bin", "file.bin"},
      {"readme", "readme"},
      {"/pub/", ""},
      {"", ""},
      {"/9/caf\xc3\xa9 menu.txt", "caf\xc3\xa9 menu.txt"},
      {"/\xe6\x97\xa5\xe6\x9c\xac.txt", "\xe6\x97\xa5\xe6\x9c\xac.txt"},
      {"/emoji-\xf0\x9f\x98\x80.png", "emoji-\xf0\x9f\x98\x80.png"},
      {"/.hidden", ".hidden"},
      {"/a%20b.txt", "a%20b.txt"},
  };
  ExpectNames(std::begin(cases), std::end(cases));
}

TEST(SafeDownloadName, ControlAndReorderingCharactersBecomeOneUnderscoreEach) {
  const TNameCase cases[] = {
      // The NUL would end the path at the system call: ".profile" instead of ".profile?.txt".
      {"/home/.profile\0.txt"s, ".profile_.txt"},
      {"/\0\0"s, "__"},
      {"/a\tb\nc\rd\x1b[2J\x01\x1f", "a_b_c_d_[2J__"},
      {"/del\x7f", "del_"},
      // C1 controls, U+0080 to U+009F: two bytes, one "_".
      {"/a\xc2\x80"
       "b\xc2\x85"
       "c\xc2\x9f",
       "a_b_c_"},
      {"/arabic-mark\xd8\x9c", "arabic-mark_"},
      {"/lrm\xe2\x80\x8erlm\xe2\x80\x8f", "lrm_rlm_"},
      // Line and paragraph separators and the embeddings and overrides, U+2028 to U+202E.
      {"/\xe2\x80\xa8\xe2\x80\xa9\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xe2\x80\xae",
       "_______"},
      // The classic disguise: "invoice_fdp.exe" shown as "invoice_exe.pdf".
      {"/invoice_\xe2\x80\xae"
       "fdp.exe",
       "invoice__fdp.exe"},
      {"/\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9", "____"},
      // Their neighbours are ordinary characters.
      {"/\xc2\xa0\xd8\x9b\xe2\x80\x8d\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa",
       "\xc2\xa0\xd8\x9b\xe2\x80\x8d\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa"},
  };
  ExpectNames(std::begin(cases), std::end(cases));
}

TEST(SafeDownloadName, InvalidUtf8StaysAsItIs) {
  const TNameCase cases[] = {
      {"/\xff\xfe", "\xff\xfe"},
      // A lone continuation byte in the C1 range is no character.
      {"/a\x85z", "a\x85z"},
      // Overlong forms of NUL, U+0085 and U+202E are not the shortest form.
      {"/\xc0\x80", "\xc0\x80"},
      {"/\xe0\x82\x85", "\xe0\x82\x85"},
      {"/\xf0\x82\x80\xae", "\xf0\x82\x80\xae"},
      // A surrogate and a value beyond U+10FFFF.
      {"/\xed\xa0\x80", "\xed\xa0\x80"},
      {"/\xf4\x90\x80\x80", "\xf4\x90\x80\x80"},
      // A sequence cut short, then a control byte: only the control byte goes.
      {"/\xe2\x80\x01", "\xe2\x80_"},
      {"/\xe2\x80", "\xe2\x80"},
  };
  ExpectNames(std::begin(cases), std::end(cases));
}

TEST(SafeDownloadName, NamesOfDotsOnlyBecomeEmpty) {
  const TNameCase cases[] = {
      {"/x/.", ""},      {"/x/..", ""},      {"..", ""},           {"/...", ""},
      {"\\..", ""},      {"/.a", ".a"},      {"/a.", "a."},        {"/. ", ". "},
      {"/\0.."s, "_.."}, {"/..\x7f", ".._"}, {"/.\xc2\x85", "._"},
  };
  ExpectNames(std::begin(cases), std::end(cases));
}

// "/" and the rest, appended: GCC 12 at -O2 warns falsely (-Wrestrict) of a string put in
// front of a temporary one.
std::string Rooted(const std::string& rest) {
  std::string path = "/";
  return path.append(rest);
}

TEST(SafeDownloadName, LongNamesKeep255BytesWithoutSplittingACharacter) {
  const std::string a254(254, 'a');
  const TNameCase cases[] = {
      {Rooted(std::string(255, 'a')), std::string(255, 'a')},
      {Rooted(std::string(256, 'a')), std::string(255, 'a')},
      {Rooted(std::string(100000, 'a')), std::string(255, 'a')},
      // "é" (2 bytes) would be split at byte 255: it goes whole.
      {Rooted(a254) + "\xc3\xa9", a254},
      {Rooted(std::string(253, 'a')) + "\xc3\xa9" + "z", std::string(253, 'a') + "\xc3\xa9"},
      {Rooted(std::string(253, 'a')) + "\xe2\x82\xac", std::string(253, 'a')},
      {Rooted(std::string(252, 'a')) + "\xf0\x9f\x98\x80", std::string(252, 'a')},
      {Rooted(std::string(254, 'a')) + "\xf0\x9f\x98\x80", a254},
      // Invalid bytes are no character: the cut falls at byte 255 itself.
      {Rooted(a254) + "\x80\x80", a254 + "\x80"},
      {Rooted(a254) + "\xc3z", a254 + "\xc3"},
      // Length is counted after the replacements: the mark of 3 bytes became one "_".
      {Rooted(std::string(250, 'a')) + "\xe2\x80\x8e" + "bbbbbb", std::string(250, 'a') + "_bbbb"},
      // Dots only, however many: emptied before any cut.
      {Rooted(std::string(300, '.')), ""},
  };
  ExpectNames(std::begin(cases), std::end(cases));
}

}  // namespace
