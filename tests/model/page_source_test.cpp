/*
 * Checks TPageSource, which keeps an answer's text as lines cut at CR LF, LF or a lone CR and
 * saves them with one LF each. The tests compare the lines read by index, the saved bytes and the
 * static CountLines count, then appending texts, Clear, and SaveToFile's file mode and error
 * messages. Helpers in the anonymous namespace read every line into strings and give each test a
 * fresh temporary folder that is removed with all it holds.
 */
#include "model/page_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "model/file_write.h"
#include "tests/support/read_file.h"

using namespace tolvane::model;

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

// Copies each line out by index so gmock can compare them as strings.
std::vector<std::string> Lines(const TPageSource& source) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < source.size(); ++i) lines.emplace_back(source[i]);
  return lines;
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-XXXXXX").string();
    // mkdtemp fills in the six X characters in place, so it needs the writable buffer of pattern.
    path_ = ::mkdtemp(pattern.data());
  }
  // Removes the folder and every file a test left in it.
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::filesystem::path operator/(const char* name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace

TEST(PageSource, AddTextCutsAtCrLfLfOrCrAndSavesOneLfPerLine) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
    std::string saved;
  };
  // A lone CR after an LF, or before a CR LF, ends an empty line of its own: "A\n\rB" cuts as A,
  // an empty line and B. A text with no final line end still saves an LF after its last line.
  const std::vector<Case> cases = {
      {"A\r\nB\r\n.\r\n", {"A", "B", "."}, "A\nB\n.\n"},
      {"A\nB", {"A", "B"}, "A\nB\n"},
      {"A\rB", {"A", "B"}, "A\nB\n"},
      {"A\n\rB", {"A", "", "B"}, "A\n\nB\n"},
      {"A\r\r\nB", {"A", "", "B"}, "A\n\nB\n"},
      {"", {}, ""},
      {"\n", {""}, "\n"},
      {"\r\n\r\n", {"", ""}, "\n\n"},
      {std::string("a\0\tb\xff", 5),
       {std::string("a\0\tb\xff", 5)},
       std::string("a\0\tb\xff\n", 6)},
  };
  // Each case goes in twice, as a view that is copied and as a string that is handed over, and
  // both must cut alike.
  for (const Case& c : cases) {
    TPageSource copied;
    copied.AddText(std::string_view(c.text));
    TPageSource adopted;
    adopted.AddText(std::string(c.text));
    EXPECT_THAT(Lines(copied), ElementsAreArray(c.lines));
    EXPECT_THAT(Lines(adopted), ElementsAreArray(c.lines));
    EXPECT_EQ(copied.SavedBytes(), c.saved);
    EXPECT_EQ(TPageSource::CountLines(c.text), c.lines.size());
  }
  // The count, made from byte counts, agrees with the lines cut on any mix of line ends.
  std::mt19937 random(3);
  for (int i = 0; i < 2000; ++i) {
    // Texts of 0 to 11 bytes drawn from CR, LF, a and b; taking the index modulo 4 keeps the
    // literal's closing NUL out.
    std::string text(random() % 12, 'x');
    for (char& c : text) c = "\r\nab"[random() % 4];
    TPageSource source;
    source.AddText(text);
    EXPECT_EQ(TPageSource::CountLines(text), source.size()) << testing::PrintToString(text);
  }
}

TEST(PageSource, AddTextAppendsAndClearEmpties) {
  TPageSource source;
  source.AddText(std::string("a\nb"));
  source.AddText(std::string("c\r\n"));
  EXPECT_THAT(Lines(source), ElementsAreArray({"a", "b", "c"}));
  source.Clear();
  EXPECT_TRUE(source.empty());
  EXPECT_EQ(source.SavedBytes(), "");

  // A text that ends without a line end is one line; the next text starts a line of its own,
  // even with the second half of a CR LF or an empty line.
  struct Case {
    std::string first, second;
    std::vector<std::string> lines;
  };
  // A CR ending the first text is not joined with an LF starting the second, so that LF ends an
  // empty line.
  for (const Case& c : std::vector<Case>{{"ab", "\ncd", {"ab", "", "cd"}},
                                         {"ab\r", "\ncd", {"ab", "", "cd"}},
                                         {"ab\r\n", "\r", {"ab", ""}},
                                         {"", "x\ry", {"x", "y"}}}) {
    TPageSource parts;
    parts.AddText(c.first);
    // Rows may view the first text: appending must leave those bytes as they are.
    std::shared_ptr<const std::string> viewed = parts.SharedText();
    const std::string before = viewed ? *viewed : "";
    parts.AddText(std::string_view(c.second));
    EXPECT_THAT(Lines(parts), ElementsAreArray(c.lines)) << c.first << "|" << c.second;
    // Text keeps the texts as given, CRs included, while the lines drop their line ends.
    EXPECT_EQ(parts.Text(), c.first + c.second);
    if (viewed) {
      EXPECT_EQ(*viewed, before);
    }
  }
}

TEST(PageSource, SaveToFileWritesTheBytesWithModeFromTheUmask) {
  TempDir dir;
  TPageSource source;
  source.AddText(std::string("1x\tsel\r\n\xc3\xa9\r.\r\n"));
  // With a mask of 022 the saved file is expected at 0644; the old mask is put back right after
  // the save so other tests are not affected.
  const mode_t old = ::umask(022);
  source.SaveToFile((dir / "page.txt").string());
  ::umask(old);
  // The CR LF and the lone CR both come out as LF.
  EXPECT_EQ(ReadFile(dir / "page.txt"), "1x\tsel\n\xc3\xa9\n.\n");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "page.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);

  // An existing file is emptied first; no lines give an empty file.
  TPageSource empty;
  empty.SaveToFile((dir / "page.txt").string());
  EXPECT_EQ(ReadFile(dir / "page.txt"), "");
}

TEST(PageSource, FileErrorsCarryTheUserFacingMessage) {
  TempDir dir;
  TPageSource source;
  source.AddText(std::string("a"));
  // The folder named missing does not exist, so creating the file fails and no file is left
  // behind.
  const std::string path = (dir / "missing" / "page.txt").string();
  try {
    source.SaveToFile(path);
    FAIL() << "no error for a file in a missing folder";
  } catch (const TFileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Unable to create file \"" + path + "\": No such file or directory");
  }
  EXPECT_FALSE(std::filesystem::exists(path));

  // Writes to /dev/full fail with no space left; the check runs only where that device is
  // writable.
  if (::access("/dev/full", W_OK) == 0) {
    try {
      source.SaveToFile("/dev/full");
      FAIL() << "no error on a full device";
    } catch (const TFileError& e) {
      // Which file and why, no longer a bare "Stream write error".
      EXPECT_EQ(std::string(e.what()),
                "Unable to write file \"/dev/full\": No space left on device");
    }
  }
}
