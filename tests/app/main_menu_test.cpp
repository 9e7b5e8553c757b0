// The main menu's choices in process: a text buffer that cannot be had is
// reported and the menu goes on; each choice starts with an empty name, so
// a name read for one choice is not offered at the next one's save.
#include "app/main_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/load_file.h"
#include "file_fixture.h"
#include "messages/numbers.h"

namespace orvane::test::files {
namespace {

class MainMenuTest : public FileTest {
 protected:
  int16_t Choose(int16_t value, const std::string& keys) {
    Type(keys);
    Item* current = nullptr;
    return MainMenuAction(value, &current, CallerWords{});
  }
};

TEST_F(MainMenuTest, NoTextBufferIsReportedWithItsSizeAndTheMenuGoesOn) {
  for (int16_t value : {EditExistingFile, CreateNewFile}) {
    Reports().clear();
    FailAllocationsAfter(0);
    int16_t result = Choose(value, "");
    AllowAllocations();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Reports(), (std::vector<Report>{{'E', ErrorNoMemory, 0, 2, {"8191"}}}));
    EXPECT_EQ(CurrentTextBuffer(), nullptr);
  }
}

TEST_F(MainMenuTest, EachChoiceStartsWithAnEmptyNameAndFreesItsBuffer) {
  Write(dir_ / "old.txt", "old text\r\n");
  // Read, change and save: the name read is offered at Save File.
  EXPECT_EQ(Choose(EditExistingFile, "OLD.TXT[Ret]more [Esc]Y[Ret][F1][Ret]Y[Ret]"), -1);
  EXPECT_EQ(CurrentTextBuffer(), nullptr);
  EXPECT_EQ(Contents(dir_ / "old.txt"), "more old text\r\n");
  ASSERT_EQ(world.sights.size(), 1u);
  EXPECT_TRUE(world.sights[0].Shows("Save File To: OLD.TXT"));

  // The next choice offers no name.
  world.sights.clear();
  EXPECT_EQ(Choose(CreateNewFile, "new[Esc]Y[Ret][F1]NEW.TXT[Ret]"), -1);
  EXPECT_EQ(CurrentTextBuffer(), nullptr);
  ASSERT_EQ(world.sights.size(), 1u);
  EXPECT_TRUE(world.sights[0].Shows("Save File To:"));
  EXPECT_FALSE(world.sights[0].Shows("OLD.TXT"));
  EXPECT_EQ(Contents(dir_ / "new.txt"), "new");
  EXPECT_TRUE(Reports().empty());
}

// A new text came from no file: saved over the file an earlier choice read
// and saved (which the save replaced), it gets the plain overwrite question.
TEST_F(MainMenuTest, ANewTextSavedOverTheFileReadBeforeGetsThePlainQuestion) {
  Write(dir_ / "old.txt", "old text\r\n");
  EXPECT_EQ(Choose(EditExistingFile, "OLD.TXT[Ret]more [Esc]Y[Ret][Ret]Y[Ret]"), -1);
  EXPECT_EQ(Contents(dir_ / "old.txt"), "more old text\r\n");

  EXPECT_EQ(Choose(CreateNewFile, "new[Esc]Y[Ret]OLD.TXT[Ret][F1]Y[Ret]"), -1);
  ASSERT_EQ(world.sights.size(), 1u);
  EXPECT_TRUE(world.sights[0].Shows("Overwrite existing file?"));
  EXPECT_EQ(Contents(dir_ / "old.txt"), "new");
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace orvane::test::files
