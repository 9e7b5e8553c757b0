// The picker of existing files: what the box shows for a directory (its
// folders and every file a field can name), what a choice puts into the
// field, folders entered, names too wide for the screen, that the caller's
// list and help come back, and each failure with its report.
#include "app/file_picker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/load_file.h"
#include "dialogs/item_list.h"
#include "fields/field_editor.h"
#include "file_fixture.h"
#include "messages/numbers.h"
#include "runtime/dos/dos.h"
#include "runtime/screen/overlay_loader.h"
#include "runtime/screen/screen.h"
#include "windows/window.h"

namespace orvane::test::files {
namespace {

// The box: 8 item rows under a title, at least 14 text columns, centred on
// row 16 and column 40 of the 25 x 80 screen.
constexpr int kTitleRow = 11;
constexpr int kFirstItemRow = 13;
constexpr int kItemRows = 8;
constexpr int kTextColumn = 34;  // for 14 columns
constexpr int kTextWidth = 14;

// The first text column of a box of width text columns on 80.
constexpr int TextColumn(int width) {
  return (80 - (width + 4) + 1) / 2 + 3;
}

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
  static std::vector<std::string> ItemRows(const Sight& s, int width = kTextWidth) {
    std::vector<std::string> rows;
    for (int r = kFirstItemRow; r < kFirstItemRow + kItemRows; ++r) {
      std::string text = s.rows[r].substr(TextColumn(width), width);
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

// The 8.3 names of a directory keep the box as it was: 14 columns, names in
// upper case and collation order whatever the directory's order, ".." and
// the folders first; hidden names, FIFOs and dangling links stay out. The
// box has its title and help topic, and the caller's list and help are
// back afterwards.
TEST_F(PickerTest, TheBoxListsTheDirectorysEntriesSorted) {
  WriteFiles({"zeta.txt", "Alpha.c", "mid", "b.dat", "_x.1", ".hidden"});
  std::filesystem::create_directory("subdir");
  std::filesystem::create_directory("dir.ext");
  std::filesystem::create_directory(".git");
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  std::filesystem::create_symlink("mid", "link.txt");
  std::filesystem::create_symlink("nowhere", "dangling");
  ASSERT_NE(AddItem("caller", nullptr), nullptr);
  PushHelpContext(3);

  EXPECT_EQ(Pick("[F1][Bottom]|[F1][Esc]"), 0);
  EXPECT_STREQ(field_, "OLD.TXT");
  ASSERT_EQ(world.sights.size(), 2u);
  const Sight& s = world.sights[0];
  EXPECT_EQ(s.topic, TopicFileList);
  EXPECT_EQ(s.rows[kTitleRow].substr(31, 18), "! Existing Files !");
  EXPECT_EQ(s.rows[kFirstItemRow - 3].substr(31, 18), "A================B");
  EXPECT_EQ(s.rows[kFirstItemRow + kItemRows].substr(31, 18), "C================D");
  EXPECT_EQ(ItemRows(s), (std::vector<std::string>{"../", "DIR.EXT/", "SUBDIR/", "_X.1", "ALPHA.C",
                                                   "B.DAT", "LINK.TXT", "MID"}));
  EXPECT_EQ(ItemRows(world.sights[1]).back(), "ZETA.TXT");
  EXPECT_EQ(Reports(), std::vector<Report>{});
  EXPECT_EQ(CurrentTexts(), std::vector<std::string>{"caller"});
  EXPECT_EQ(CurrentHelpContext(), 3);
  EXPECT_EQ(HelpContextDepth(), 1);
}

// Every file a field can name and open is listed, long names and blanks
// too, and the box grows to the widest; names no DOS name reaches (a drive
// colon, a wildcard, a backslash, a control byte, a trailing dot) stay out;
// names that differ only in case are each shown in their own spelling,
// capitals first, and each opens its own file.
TEST_F(PickerTest, LongNamesAndBlanksAreListedAndTheBoxGrows) {
  WriteFiles({"notes-2027.md", "long name here.txt", "Makefile.am", "README", "Readme", "a:b",
              "star*", "back\\slash", "tab\tname", "odd."});
  EXPECT_EQ(Pick("[F1][Esc]"), 0);
  ASSERT_EQ(world.sights.size(), 1u);
  EXPECT_EQ(ItemRows(world.sights[0], 18),
            (std::vector<std::string>{"../", "LONG NAME HERE.TXT", "MAKEFILE.AM", "NOTES-2027.MD",
                                      "README", "Readme", "", ""}));
  // The frame is as wide as the widest name and the marks' two columns.
  EXPECT_EQ(world.sights[0].rows[kFirstItemRow - 3].substr(TextColumn(18) - 3, 22),
            "A====================B");

  struct Case {
    const char* keys;
    const char* field;
    const char* opens;  // the host file that name reaches
  } cases[] = {
      {"l[Ret]", "LONG NAME HERE.TXT", "long name here.txt"},
      {"[Down][Down][Ret]", "MAKEFILE.AM", "Makefile.am"},
      {"re[Ret]", "README", "README"},
      {"re[Down][Ret]", "Readme", "Readme"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(Pick(c.keys), 1);
    EXPECT_STREQ(field_, c.field);
    char host[256];
    ASSERT_EQ(DosHostName(field_, host, sizeof host), 0);
    EXPECT_STREQ(host, c.opens);
  }
  EXPECT_EQ(Reports(), std::vector<Report>{});
}

// Choosing a folder lists it; a file chosen there fills the field with its
// path from the current directory, ".." going back up; a folder without
// files shows only the way back.
TEST_F(PickerTest, FoldersAreEnteredAndTheirFilesChosenByPath) {
  std::filesystem::create_directories("work/notes/deep");
  Write("top.txt", "top");
  Write("work/here.txt", "here");
  Write("work/notes/todo-list.md", "todo");
  std::filesystem::current_path("work");
  struct Case {
    const char* keys;
    int16_t result;
    const char* field;
    int sights;
  } cases[] = {
      {"[Down][Ret]|[F1][Down][Down][Ret]", 1, "NOTES/TODO-LIST.MD", 1},
      {"[Ret]|[F1]t[Ret]", 1, "../TOP.TXT", 1},
      {"[Ret]|w[Ret]|h[Ret]", 1, "HERE.TXT", 0},
      {"[Down][Ret]|[Down][Ret]|[F1][Ret]|[Ret]|[Down][Down][Ret]", 1, "HERE.TXT", 1},
      {"[Down][Ret]|[Down][Ret]|[Esc]", 0, "OLD.TXT", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    world = FileWorld{};
    std::strcpy(field_, "OLD.TXT");
    EXPECT_EQ(Pick(c.keys), c.result);
    EXPECT_STREQ(field_, c.field);
    EXPECT_EQ(static_cast<int>(world.sights.size()), c.sights);
    EXPECT_EQ(CountItems(), 0);
  }
  // What the looks saw: the folder notes, the empty folder in it, the
  // current directory, its parent.
  world = FileWorld{};
  Pick("[Down][Ret]|[F1][Down][Ret]|[F1][Ret]|[Ret]|[F1][Ret]|[F1][Esc]");
  ASSERT_EQ(world.sights.size(), 4u);
  EXPECT_EQ(ItemRows(world.sights[0]),
            (std::vector<std::string>{"../", "DEEP/", "TODO-LIST.MD", "", "", "", "", ""}));
  EXPECT_EQ(ItemRows(world.sights[1]),
            (std::vector<std::string>{"../", "", "", "", "", "", "", ""}));
  EXPECT_EQ(ItemRows(world.sights[2]),
            (std::vector<std::string>{"../", "NOTES/", "HERE.TXT", "", "", "", "", ""}));
  EXPECT_EQ(ItemRows(world.sights[3]),
            (std::vector<std::string>{"../", "WORK/", "TOP.TXT", "", "", "", "", ""}));
  EXPECT_EQ(Reports(), std::vector<Report>{});
}

// An entry is listed only when its path fits the field.
TEST_F(PickerTest, OnlyPathsThatFitTheFieldAreListed) {
  std::filesystem::create_directory("notes");
  Write("notes/todo-list.md", "todo");
  Write("twelve-chars", "x");
  EXPECT_EQ(Pick("[F1][Down][Ret]|[F1][Esc]", 12), 0);
  ASSERT_EQ(world.sights.size(), 2u);
  EXPECT_EQ(ItemRows(world.sights[0]),
            (std::vector<std::string>{"../", "NOTES/", "TWELVE-CHARS", "", "", "", "", ""}));
  EXPECT_EQ(ItemRows(world.sights[1]),
            (std::vector<std::string>{"../", "", "", "", "", "", "", ""}));
  world = FileWorld{};
  EXPECT_EQ(Pick("[F1][Esc]", 11), 0);
  ASSERT_EQ(world.sights.size(), 1u);
  EXPECT_EQ(ItemRows(world.sights[0]),
            (std::vector<std::string>{"../", "NOTES/", "", "", "", "", "", ""}));
}

// A chosen name replaces the whole field; leaving the box keeps the field.
TEST_F(PickerTest, AChoiceReplacesTheFieldAndEscKeepsIt) {
  WriteFiles({"zeta.txt", "alpha.c", "mid", "b.dat"});
  struct Case {
    const char* keys;
    uint8_t maxlen;
    int16_t result;
    const char* field;
  } cases[] = {
      {"[Down][Ret]", FileNameLength, 1, "ALPHA.C"},
      {"[Down][Down][Down][Ret]", FileNameLength, 1, "MID"},
      {"z[Ret]", FileNameLength, 1, "ZETA.TXT"},
      {"[Bottom][Up][Ret]", FileNameLength, 1, "MID"},
      {"[Down][Esc]", FileNameLength, 0, "OLD.TXT"},
      {"[Esc]", FileNameLength, 0, "OLD.TXT"},
      {"[Bottom][Ret]", 8, 1, "ZETA.TXT"},
      {"[Bottom][Ret]", 7, 1, "MID"},  // ZETA.TXT is not listed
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

// A name wider than the screen allows is shown cut, with the list box's
// marks: more to the right at the separator, more to the left in column
// 1; Right and End scroll it, and the whole name is chosen.
TEST_F(PickerTest, ANameTooWideForTheScreenIsShownCut) {
  ResetScreen(25, 40);
  InitWindows();
  ASSERT_EQ(LoadOverlay(nullptr), 0);  // the line characters of the marks
  const char line = static_cast<char>(LineCharTable()[2]);
  const char moreLeft = static_cast<char>(LineCharTable()[42]);
  const char moreRight = static_cast<char>(LineCharTable()[43]);
  ASSERT_NE(line, moreLeft);
  ASSERT_NE(line, moreRight);
  const std::string name = "a-name-far-wider-than-this-small-screen.txt";  // 43
  const std::string upper = "A-NAME-FAR-WIDER-THAN-THIS-SMALL-SCREEN.TXT";
  Write(name, "x");
  EXPECT_EQ(Pick("[Down]|[F1][Right]|[F1][End]|[F1][Ret]"), 1);
  EXPECT_EQ(field_, upper);
  ASSERT_EQ(world.sights.size(), 3u);
  // The box fills the 40 columns: the frame, the marks' columns, 34 text
  // columns, the separator and one more.
  constexpr int kShown = 34;
  const int row = kFirstItemRow + 1;
  struct Look {
    std::string text;
    char left, right;
  } looks[] = {
      {upper.substr(0, kShown), line, moreRight},
      {upper.substr(1, kShown), moreLeft, moreRight},
      {upper.substr(upper.size() - kShown), moreLeft, line},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::string& r = world.sights[i].rows[row];
    EXPECT_EQ(r.substr(3, kShown), looks[i].text);
    EXPECT_EQ(r[2], looks[i].left);
    EXPECT_EQ(r[3 + kShown], looks[i].right);
  }
}

// More entries than rows: the box shows the first eight and scrolls to the
// rest, and the one chosen at the bottom is the last name.
TEST_F(PickerTest, ALongDirectoryScrolls) {
  std::vector<std::string> names;
  for (int i = 19; i >= 0; --i) names.push_back("f" + std::to_string(100 + i) + ".txt");
  WriteFiles(names);
  EXPECT_EQ(Pick("[F1][Bottom]|[F1][Ret]"), 1);
  EXPECT_STREQ(field_, "F119.TXT");
  ASSERT_EQ(world.sights.size(), 2u);
  EXPECT_EQ(ItemRows(world.sights[0]),
            (std::vector<std::string>{"../", "F100.TXT", "F101.TXT", "F102.TXT", "F103.TXT",
                                      "F104.TXT", "F105.TXT", "F106.TXT"}));
  EXPECT_EQ(ItemRows(world.sights[1]),
            (std::vector<std::string>{"F112.TXT", "F113.TXT", "F114.TXT", "F115.TXT", "F116.TXT",
                                      "F117.TXT", "F118.TXT", "F119.TXT"}));
}

// The field editor runs the picker on Ins and the path chosen waits in the
// field for Return; the Read File prompt then loads that file.
TEST_F(PickerTest, TheReadFilePromptLoadsTheFileChosen) {
  Write("first.txt", "one\r\n");
  Write("second.txt", "two\r\n");
  std::filesystem::create_directory("Notes");
  Write("Notes/Todo-List.md", "todo\n");
  ResetLoadFileForTests();
  InstallFileList(PickExistingFile);
  std::vector<char> text(TextBufferSize, '\0');
  struct Case {
    const char* keys;
    const char* name;
    const char* text;
  } cases[] = {
      {"[Ins][Down][Down][Down][Ret]|[F1][Ret]", "SECOND.TXT", "two\n"},
      {"[Ins][Down][Ret]|[Down][Ret]|[F1][Ret]", "NOTES/TODO-LIST.MD", "todo\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world = FileWorld{};
    char name[FileNameLength + 1] = "OLD.TXT";
    Type(c.keys);
    EXPECT_EQ(LoadFile(name, text.data()), 0);
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(text.data(), c.text);
    ASSERT_EQ(world.sights.size(), 1u);
    EXPECT_EQ(world.sights[0].topic, TopicReadFile);
    EXPECT_TRUE(world.sights[0].Shows(std::string(" Read File: ") + c.name + " "));
    EXPECT_FALSE(world.sights[0].Shows("Existing Files"));
  }
  ResetLoadFileForTests();
  EXPECT_EQ(Reports(), std::vector<Report>{});
}

// With the stack of saved lists full nothing is shown and the caller's
// list stays current; a name that cannot be added, or a listing without
// memory for the names, ends the listing with everything built so far
// freed and the caller's list back.
TEST_F(PickerTest, AListThatCannotBeSavedOrBuiltIsReported) {
  WriteFiles({"a.txt", "b.txt", "c.txt"});
  ASSERT_NE(AddItem("caller", nullptr), nullptr);
  for (int i = 0; i < ItemListStackSize; ++i) ASSERT_EQ(PushItemList(), 1);
  EXPECT_EQ(Pick("[F1][Ret]"), 0);
  EXPECT_EQ(Reports(), (std::vector<Report>{{'E', ErrorListNotSaved, 0, 2, {}}}));
  EXPECT_TRUE(world.sights.empty());
  EXPECT_EQ(CurrentTexts(), std::vector<std::string>{"caller"});
  for (int i = 0; i < ItemListStackSize; ++i) ASSERT_EQ(PopItemList(), 1);

  for (int succeed : {0, 1, 2, 3, 4, 5}) {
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
  EXPECT_EQ(CurrentTexts(), (std::vector<std::string>{"../", "A.TXT"}));
}

}  // namespace
}  // namespace orvane::test::files
