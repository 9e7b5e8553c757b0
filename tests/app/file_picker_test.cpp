// The picker of existing files: what the box shows for a directory, what a
// choice puts into the field, that the caller's list and help come back,
// and each failure with its report.
#include "app/file_picker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/load_file.h"
#include "dialogs/item_list.h"
#include "fields/field_editor.h"
#include "file_fixture.h"
#include "messages/numbers.h"

namespace orvane::test::files {
namespace {

// The box: 8 item rows under a title, 14 text columns, centred on row 16
// and column 40 of the 25 x 80 screen.
constexpr int kTitleRow = 11;
constexpr int kFirstItemRow = 13;
constexpr int kItemRows = 8;
constexpr int kTextColumn = 34;
constexpr int kTextWidth = 14;

class PickerTest : public FileTest {
 protected:
  void TearDown() override {
    AllowAllocations();
    FreeItems();
    FileTest::TearDown();
  }
  int16_t Pick(const std::string& keys, uint8_t maxlen = FileNameLength) {
    Type(keys);
    return PickExistingFile(field_, maxlen, words_);
  }
  static void WriteFiles(const std::vector<std::string>& names) {
    for (const std::string& n : names) Write(n, "x");
  }
  // The item rows of the box as a sight shows them, blanks cut off the end.
  static std::vector<std::string> ItemRows(const Sight& s) {
    std::vector<std::string> rows;
    for (int r = kFirstItemRow; r < kFirstItemRow + kItemRows; ++r) {
      std::string text = s.rows[r].substr(kTextColumn, kTextWidth);
      text.erase(text.find_last_not_of(' ') + 1);
      rows.push_back(text);
    }
    return rows;
  }
  // The texts of the current list, in order.
  static std::vector<std::string> CurrentTexts() {
    std::vector<std::string> texts;
    for (Item* i = FirstItem(); i != nullptr; i = i->next) texts.push_back(i->text);
    return texts;
  }

  char field_[FileNameLength + 1] = "OLD.TXT";
};

// Normal files with valid DOS names, in upper case and collation order
// whatever the directory's order; directories, hidden files and names DOS
// could not hold stay out. The box has its title and help topic, and the
// caller's list and help are back afterwards.
TEST_F(PickerTest, TheBoxListsTheDirectorysFilesSorted) {
  WriteFiles({"zeta.txt", "Alpha.c", "mid", "b.dat", "_x.1", "longfilename.txt", "name.html",
              "a.b.c", ".hidden", "two words"});
  std::filesystem::create_directory("subdir");
  std::filesystem::create_directory("dir.ext");
  ASSERT_NE(AddItem("caller", nullptr), nullptr);
  PushHelpContext(3);

  EXPECT_EQ(Pick("[F1][Esc]"), 0);
  EXPECT_STREQ(field_, "OLD.TXT");
  ASSERT_EQ(world.sights.size(), 1u);
  const Sight& s = world.sights[0];
  EXPECT_EQ(s.topic, TopicFileList);
  EXPECT_EQ(s.rows[kTitleRow].substr(31, 18), "! Existing Files !");
  EXPECT_EQ(s.rows[kFirstItemRow - 3].substr(31, 18), "A================B");
  EXPECT_EQ(s.rows[kFirstItemRow + kItemRows].substr(31, 18), "C================D");
  EXPECT_EQ(ItemRows(s),
            (std::vector<std::string>{"_X.1", "ALPHA.C", "B.DAT", "MID", "ZETA.TXT", "", "", ""}));
  EXPECT_EQ(Reports(), std::vector<Report>{});
  EXPECT_EQ(CurrentTexts(), std::vector<std::string>{"caller"});
  EXPECT_EQ(CurrentHelpContext(), 3);
  EXPECT_EQ(HelpContextDepth(), 1);
}

// A chosen name replaces the whole field; leaving the box keeps the field.
// A name longer than the field can hold is not put in cut short.
TEST_F(PickerTest, AChoiceReplacesTheFieldAndEscKeepsIt) {
  WriteFiles({"zeta.txt", "alpha.c", "mid", "b.dat"});
  struct Case {
    const char* keys;
    uint8_t maxlen;
    int16_t result;
    const char* field;
  } cases[] = {
      {"[Ret]", FileNameLength, 1, "ALPHA.C"},
      {"[Down][Down][Ret]", FileNameLength, 1, "MID"},
      {"z[Ret]", FileNameLength, 1, "ZETA.TXT"},
      {"[Bottom][Up][Ret]", FileNameLength, 1, "MID"},
      {"[Down][Esc]", FileNameLength, 0, "OLD.TXT"},
      {"[Esc]", FileNameLength, 0, "OLD.TXT"},
      {"[Bottom][Ret]", 8, 1, "ZETA.TXT"},
      {"[Bottom][Ret]", 7, 0, "OLD.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys + std::string(" maxlen ") + std::to_string(c.maxlen));
    std::strcpy(field_, "OLD.TXT");
    EXPECT_EQ(Pick(c.keys, c.maxlen), c.result);
    EXPECT_STREQ(field_, c.field);
    EXPECT_EQ(CountItems(), 0);
  }
  EXPECT_EQ(Reports(), std::vector<Report>{});
}

// Without a normal file the box opens with empty rows; Return has no item
// to choose and only Esc ends it.
TEST_F(PickerTest, AnEmptyDirectoryShowsEmptyRows) {
  std::filesystem::create_directory("only.dir");
  WriteFiles({".profile", "toolongname.txt"});
  EXPECT_EQ(Pick("[Ret]|[F1][Esc]"), 0);
  EXPECT_STREQ(field_, "OLD.TXT");
  ASSERT_EQ(world.sights.size(), 1u);
  EXPECT_EQ(world.sights[0].topic, TopicFileList);
  EXPECT_EQ(world.sights[0].rows[kTitleRow].substr(31, 18), "! Existing Files !");
  EXPECT_EQ(ItemRows(world.sights[0]), std::vector<std::string>(kItemRows, ""));
}

// More files than rows: the box shows the first eight and scrolls to the
// rest, and the one chosen at the bottom is the last name.
TEST_F(PickerTest, ALongDirectoryScrolls) {
  std::vector<std::string> names;
  for (int i = 19; i >= 0; --i) names.push_back("f" + std::to_string(100 + i) + ".txt");
  WriteFiles(names);
  EXPECT_EQ(Pick("[F1][Bottom]|[F1][Ret]"), 1);
  EXPECT_STREQ(field_, "F119.TXT");
  ASSERT_EQ(world.sights.size(), 2u);
  EXPECT_EQ(ItemRows(world.sights[0]),
            (std::vector<std::string>{"F100.TXT", "F101.TXT", "F102.TXT", "F103.TXT", "F104.TXT",
                                      "F105.TXT", "F106.TXT", "F107.TXT"}));
  EXPECT_EQ(ItemRows(world.sights[1]),
            (std::vector<std::string>{"F112.TXT", "F113.TXT", "F114.TXT", "F115.TXT", "F116.TXT",
                                      "F117.TXT", "F118.TXT", "F119.TXT"}));
}

// The field editor runs the picker on Ins and the name chosen waits in the
// field for Return; the Read File prompt then loads that file.
TEST_F(PickerTest, TheReadFilePromptLoadsTheFileChosen) {
  Write("first.txt", "one\r\n");
  Write("second.txt", "two\r\n");
  ResetLoadFileForTests();
  InstallFileList(PickExistingFile);
  std::vector<char> text(TextBufferSize, '\0');
  char name[FileNameLength + 1] = "OLD.TXT";
  Type("[Ins][Down][Ret]|[F1][Ret]");
  EXPECT_EQ(LoadFile(name, text.data()), 0);
  ResetLoadFileForTests();
  EXPECT_STREQ(name, "SECOND.TXT");
  EXPECT_STREQ(text.data(), "two\n");
  ASSERT_EQ(world.sights.size(), 1u);
  EXPECT_EQ(world.sights[0].topic, TopicReadFile);
  EXPECT_TRUE(world.sights[0].Shows(" Read File: SECOND.TXT "));
  EXPECT_FALSE(world.sights[0].Shows("Existing Files"));
  EXPECT_EQ(Reports(), std::vector<Report>{});
}

// With the stack of saved lists full nothing is shown and the caller's
// list stays current; a name that cannot be added ends the listing with
// everything built so far freed and the caller's list back.
TEST_F(PickerTest, AListThatCannotBeSavedOrBuiltIsReported) {
  WriteFiles({"a.txt", "b.txt", "c.txt"});
  ASSERT_NE(AddItem("caller", nullptr), nullptr);
  for (int i = 0; i < ItemListStackSize; ++i) ASSERT_EQ(PushItemList(), 1);
  EXPECT_EQ(Pick("[F1][Ret]"), 0);
  EXPECT_EQ(Reports(), (std::vector<Report>{{'E', ErrorListNotSaved, 0, 2, {}}}));
  EXPECT_TRUE(world.sights.empty());
  EXPECT_EQ(CurrentTexts(), std::vector<std::string>{"caller"});
  for (int i = 0; i < ItemListStackSize; ++i) ASSERT_EQ(PopItemList(), 1);

  for (int succeed : {0, 2}) {
    SCOPED_TRACE(succeed);
    world = FileWorld{};
    Reports().clear();
    FailAllocationsAfter(succeed);
    EXPECT_EQ(Pick("[F1][Ret]"), 0);
    AllowAllocations();
    EXPECT_EQ(Reports(), (std::vector<Report>{{'E', ErrorFileListNotBuilt, 0, 2, {}}}));
    EXPECT_TRUE(world.sights.empty());
    EXPECT_STREQ(field_, "OLD.TXT");
    EXPECT_EQ(CurrentTexts(), std::vector<std::string>{"caller"});
    EXPECT_EQ(PopItemList(), 0);
  }
}

// A caller's list that is gone when the box ends cannot be restored: that
// is the fatal report (a hot key takes the saved lists away here).
TEST_F(PickerTest, ALostCallerListIsFatal) {
  WriteFiles({"a.txt"});
  static ItemListRecord picked;
  Type("[F1][Esc]");
  BindHotKey(KeyHelp, [] {
    GetItemList(&picked);
    ResetItemListForTests();
  });
  EXPECT_EQ(PickExistingFile(field_, FileNameLength, words_), 0);
  EXPECT_EQ(Reports(), (std::vector<Report>{{'E', ErrorListNotRestored, 0, 1, {}}}));
  // What the hot key took away was never the picker's to free.
  SetItemList(&picked);
  EXPECT_EQ(CurrentTexts(), std::vector<std::string>{"A.TXT"});
}

}  // namespace
}  // namespace orvane::test::files
