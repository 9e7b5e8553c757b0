// Loading: the Read File prompt and its check, what the text buffer holds
// for the bytes of a file, the size limit at both sides, and every failure
// with its report.
#include "app/load_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/save_file.h"
#include "file_fixture.h"
#include "messages/numbers.h"

namespace orvane::test::files {
namespace {

constexpr const char* kUnloaded = "untouched";

class LoadTest : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    text_.assign(TextBufferSize, '\0');
    std::strcpy(text_.data(), kUnloaded);
    std::memset(name_, 0, sizeof name_);
  }
  int16_t Load(const std::string& keys) {
    Type(keys);
    return LoadFile(name_, text_.data());
  }
  std::string Text() const { return text_.data(); }

  std::vector<char> text_;
  char name_[FileNameLength + 1];
};

// The buffer holds the bytes with CR LF turned into LF; the limit is the
// buffer less its terminating zero. (A NUL or a lone CR is refused: the
// file-encoding tests.)
TEST_F(LoadTest, TheTextHoldsTheFileWithLfLineEnds) {
  std::string full(TextBufferSize - 1, 'x');
  full[100] = '\r';
  full[101] = '\n';
  std::string fullText = full;
  fullText.erase(100, 1);
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"first\r\nsecond\r\n", "first\nsecond\n"},
      {"unix\nends", "unix\nends"},
      {"", ""},
      {full, fullText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    world = FileWorld{};
    Reports().clear();
    Write("notes.txt", c.bytes);
    std::strcpy(text_.data(), kUnloaded);
    name_[0] = '\0';
    EXPECT_EQ(Load("notes.txt[Ret]"), 0);
    EXPECT_EQ(Text(), c.text);
    EXPECT_STREQ(name_, "NOTES.TXT");
    EXPECT_EQ(Reports(), std::vector<Report>{});
  }
}

// The prompt on its row with its help topic, the name offered, and the
// list routine behind Ins.
TEST_F(LoadTest, ThePromptOffersTheNameAndTheListWithItsHelp) {
  Write("picked.txt", "from the list");
  static const char* pick = "PICKED.TXT";
  InstallFileList([](char* text, uint8_t, const CallerWords&) -> int16_t {
    Look();
    std::strcpy(text, pick);
    return 1;
  });
  std::strcpy(name_, "OLD.TXT");
  EXPECT_EQ(Load("[F1][Ins][Ret]"), 0);
  EXPECT_EQ(Text(), "from the list");
  ASSERT_EQ(world.sights.size(), 2u);
  EXPECT_EQ(world.sights[0].topic, TopicReadFile);
  EXPECT_EQ(world.sights[0].rows[18].substr(20, 21), " Read File: OLD.TXT  ");
  EXPECT_EQ(world.sights[1].topic, TopicReadFile);
  EXPECT_EQ(CurrentHelpContext(), NoHelpTopic);
}

// A name that matches no file is refused in the field, which keeps it; so
// is a name with wildcards, even one that matches a file, since it names no
// one file to open.
TEST_F(LoadTest, NamesThatFindNoFile) {
  std::filesystem::create_directory("folder");
  Write("real.txt", "real");
  struct Case {
    const char* keys;
    const char* shown;  // in the box over the field; null: no box
  } cases[] = {
      {"missing.txt[Ret]|[F1][Esc]|[F1][Esc]", " file was not found."},
      {"folder[Ret]|[F1][Esc]|[F1][Esc]", " file was not found."},
      {"r*.txt[Ret]|[F1][Esc]|[F1][Esc]", "Wildcards (* and ?) cannot be used"},
      {"real.tx?[Ret]|[F1][Esc]|[F1][Esc]", "Wildcards (* and ?) cannot be used"},
      {"[Ret]", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    world = FileWorld{};
    Reports().clear();
    name_[0] = '\0';
    EXPECT_EQ(Load(c.keys), -1);
    EXPECT_EQ(Text(), kUnloaded);
    EXPECT_EQ(Reports(), std::vector<Report>{});
    ASSERT_EQ(world.sights.size(), c.shown != nullptr ? 2u : 0u);
    if (c.shown != nullptr) {
      EXPECT_TRUE(world.sights[0].Shows(c.shown));
      EXPECT_TRUE(world.sights[1].Shows(" Read File: " + std::string(name_)));
      EXPECT_FALSE(world.sights[1].Shows(c.shown));
    }
  }
}

TEST_F(LoadTest, AFileTooLargeToEditIsRefused) {
  Write("big.txt", std::string(TextBufferSize, 'b'));
  EXPECT_EQ(Load("big.txt[Ret]|[F1][Esc]"), -1);
  ASSERT_EQ(world.sights.size(), 1u);
  EXPECT_TRUE(world.sights[0].Shows("The file is too large to edit."));
  EXPECT_EQ(Text(), kUnloaded);
  EXPECT_EQ(Reports(), std::vector<Report>{});
}

// The failures of the calls, each reported with DOS's own code for the
// detail; a close that fails after a good read only warns.
TEST_F(LoadTest, FailuresAreReportedAndLeaveTheTextAlone) {
  Write("notes.txt", "some text\r\n");
  struct Case {
    DosFault fault;
    int16_t result;
    std::string text;
    std::vector<Report> reports;
  } cases[] = {
      {{"NOTES.TXT", DosCall::Read, 0, -1, 31},
       -1,
       kUnloaded,
       {{'E', ErrorFileNotRead, 31, 2, {"NOTES.TXT", "0"}}}},
      // The read after the file's end, that makes sure nothing was left.
      {{"NOTES.TXT", DosCall::Read, 2, -1, 5},
       -1,
       kUnloaded,
       {{'E', ErrorFileNotRead, 5, 2, {"NOTES.TXT", "0"}}}},
      {{"NOTES.TXT", DosCall::Seek, 0, -1, 25},
       -1,
       kUnloaded,
       {{'E', ErrorFileNotRead, 25, 2, {"NOTES.TXT", "0"}}}},
      {{"NOTES.TXT", DosCall::Seek, 1, -1, 25},
       -1,
       kUnloaded,
       {{'E', ErrorFileNotRead, 25, 2, {"NOTES.TXT", "0"}}}},
      {{"NOTES.TXT", DosCall::Close, 0, -1, 6},
       0,
       "some text\n",
       {{'E', ErrorFileNotClosed, 6, 3, {"NOTES.TXT"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.fault.call) << " after " << c.fault.skip);
    world = FileWorld{};
    Reports().clear();
    std::strcpy(text_.data(), kUnloaded);
    ClearDosFaults();
    InjectDosFault(c.fault);
    name_[0] = '\0';
    EXPECT_EQ(Load("notes.txt[Ret]"), c.result);
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(Reports(), c.reports);
  }
}

// A refused file is closed too, and a close that fails then is a warning.
TEST_F(LoadTest, AFailingCloseAfterARefusalWarns) {
  Write("big.txt", std::string(TextBufferSize, 'b'));
  InjectDosFault({"BIG.TXT", DosCall::Close, 0, -1, 6});
  EXPECT_EQ(Load("big.txt[Ret]|[Esc]"), -1);
  EXPECT_EQ(Reports(), (std::vector<Report>{{'E', ErrorFileNotClosed, 6, 3, {"BIG.TXT"}}}));
}

// A file that grows between the size and the read is refused rather than
// loaded in part, which a save would cut the file down to.
TEST_F(LoadTest, AFileThatGrewPastTheLimitIsRefused) {
  Write("grows.txt", std::string(TextBufferSize + 100, 'g'));
  InjectDosFault({"GROWS.TXT", DosCall::Seek, 0, 5, 0});  // the size as it was: 5 bytes
  EXPECT_EQ(Load("grows.txt[Ret]|[F1][Esc]"), -1);
  ASSERT_EQ(world.sights.size(), 1u);
  EXPECT_TRUE(world.sights[0].Shows("The file is too large to edit."));
  EXPECT_EQ(Text(), kUnloaded);
  EXPECT_EQ(Reports(), std::vector<Report>{});
}

TEST_F(LoadTest, NoMemoryForTheReadBuffer) {
  Write("notes.txt", "text");
  // F3 in the field makes every later allocation fail.
  Type("notes.txt[F3][Ret]");
  BindHotKey(KeyEdit, [] { FailAllocationsAfter(0); });
  EXPECT_EQ(LoadFile(name_, text_.data()), -1);
  AllowAllocations();
  EXPECT_EQ(Text(), kUnloaded);
  // The read buffer holds the largest file whose text can fit: a mark and
  // three UTF-8 bytes for each of 8190 characters.
  EXPECT_EQ(Reports(), (std::vector<Report>{{'E', ErrorNoMemory, 0, 2, {"24573"}}}));
}

}  // namespace
}  // namespace orvane::test::files
