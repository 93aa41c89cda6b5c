// The one rule for what a character is in a server's bytes and which characters must not stand
// as they are.
#include "model/utf8.h"

#include <gtest/gtest.h>

#include <string>

using namespace tolvane::model;

namespace {

using namespace std::string_literals;

struct TDecodeCase {
  std::string Bytes;
  size_t Length;  // 0: not a well-formed sequence
  char32_t Character;
};

TEST(DecodeUtf8, WellFormedSequencesOnlyAtTheirBounds) {
  const TDecodeCase cases[] = {
      {"a", 1, U'a'},
      {"\0"s, 1, 0},
      {"\x7f", 1, 0x7F},
      {"\xc2\x80", 2, 0x80},
      {"\xdf\xbf", 2, 0x7FF},
      {"\xe0\xa0\x80", 3, 0x800},
      {"\xed\x9f\xbf", 3, 0xD7FF},
      {"\xee\x80\x80", 3, 0xE000},
      {"\xef\xbf\xbf", 3, 0xFFFF},
      {"\xf0\x90\x80\x80", 4, 0x10000},
      {"\xf4\x8f\xbf\xbf", 4, 0x10FFFF},
      // Only the first sequence is read.
      {"\xc3\xa9z", 2, 0xE9},
      // Overlong forms.
      {"\xc0\x80", 0, 0},
      {"\xc1\xbf", 0, 0},
      {"\xe0\x9f\xbf", 0, 0},
      {"\xf0\x8f\xbf\xbf", 0, 0},
      // Surrogates and values beyond U+10FFFF.
      {"\xed\xa0\x80", 0, 0},
      {"\xed\xbf\xbf", 0, 0},
      {"\xf4\x90\x80\x80", 0, 0},
      {"\xf5\x80\x80\x80", 0, 0},
      {"\xff", 0, 0},
      // A stray continuation byte, a sequence cut short or broken by another byte.
      {"\x80", 0, 0},
      {"\xe2\x80", 0, 0},
      {"\xe2\x80z", 0, 0},
      {"\xf0\x9f\x98", 0, 0},
      {"\xf0\x9f\x98\xc3", 0, 0},
      {"", 0, 0},
  };
  for (const TDecodeCase& c : cases) {
    char32_t decoded = 0xDEAD;
    EXPECT_EQ(DecodeUtf8(c.Bytes, decoded), c.Length) << testing::PrintToString(c.Bytes);
    if (c.Length > 0) {
      EXPECT_EQ(decoded, c.Character) << testing::PrintToString(c.Bytes);
    }
  }
}

TEST(Utf8Step, ASequenceOrElseOneByteAsTheReplacementCharacter) {
  const TDecodeCase cases[] = {
      {"a", 1, U'a'},
      {"\xe6\x97\xa5z", 3, 0x65E5},
      {"\xf0\x9f\x90\xb9!", 4, 0x1F439},
      {"\x80\x80\x80\x80\x80", 1, 0xFFFD},
      {"\xe2\x80z", 1, 0xFFFD},
      {"\xc0\x80", 1, 0xFFFD},
      {"\xff", 1, 0xFFFD},
  };
  for (const TDecodeCase& c : cases) {
    char32_t stepped = 0;
    EXPECT_EQ(Utf8Step(c.Bytes, stepped), c.Length) << testing::PrintToString(c.Bytes);
    EXPECT_EQ(stepped, c.Character) << testing::PrintToString(c.Bytes);
  }
}

TEST(Utf8Advance, CountsStepsAndNeverEndsInsideASequence) {
  struct TCase {
    const char* Name;
    std::string Text;
    size_t From;
    size_t Count;
    size_t End;
  };
  const TCase cases[] = {
      {"ascii", "abcdef", 1, 3, 4},
      {"two-byte characters", "\xC3\xA9\xC3\xA9x", 0, 2, 4},
      {"three-byte character", "\xE6\x97\xA5z", 0, 1, 3},
      {"four-byte character", "\xF0\x9F\x90\xB9!", 0, 1, 4},
      {"mixed", "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x90\xB9", 0, 3, 6},
      {"past the end", "ab", 0, 5, 2},
      // Each byte of a cut sequence is drawn as a character of its own.
      {"cut sequence at the end", "a\xE6\x97", 1, 1, 2},
      {"cut sequence, both bytes", "a\xE6\x97", 1, 2, 3},
      // A run of stray continuation bytes is not swallowed whole.
      {"stray continuation bytes", "\x80\x80\x80\x80\x80\x80", 0, 1, 1},
      {"nothing asked", "abc", 2, 0, 2},
  };
  for (const TCase& c : cases) EXPECT_EQ(Utf8Advance(c.Text, c.From, c.Count), c.End) << c.Name;
}

TEST(IsHiddenCharacter, ControlsAndReorderingMarksButNotTheirNeighbours) {
  const char32_t hidden[] = {0x00,   0x09,   0x1F,   0x7F,   0x80,   0x85,
                             0x9F,   0x061C, 0x200E, 0x200F, 0x2028, 0x2029,
                             0x202A, 0x202E, 0x2066, 0x2067, 0x2068, 0x2069};
  const char32_t shown[] = {0x20,   0x41,   0x7E,   0xA0,   0x061B, 0x061D,  0x200D,
                            0x2010, 0x2027, 0x202F, 0x2065, 0x206A, 0x1F600, 0xFFFD};
  for (char32_t c : hidden)
    EXPECT_TRUE(IsHiddenCharacter(c)) << std::hex << static_cast<uint32_t>(c);
  for (char32_t c : shown)
    EXPECT_FALSE(IsHiddenCharacter(c)) << std::hex << static_cast<uint32_t>(c);
}

}  // namespace
