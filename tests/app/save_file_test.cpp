// Saving: when nothing is saved, the Save File prompt and the overwrite
// question with their help, the file written with CR LF line ends through
// the temporary file, and every failure on the way, after which the old
// file or the temporary file still holds a whole copy.
#include "app/save_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "messages/numbers.h"
#include "runtime/files/file_encoding.h"
#include "save_fixture.h"

namespace orvane::test::files {
namespace {

// An unchanged text, changes not kept, or a key loop that failed: nothing
// is asked or written, and the window closes.
TEST_F(SaveTest, NothingIsSavedUnlessTheChangesWereKept) {
  std::strcpy(name_, "OLD.TXT");
  for (int16_t result : {0, 0x08, 0x04, -1, -2, -3}) {
    SCOPED_TRACE(result);
    EXPECT_EQ(Save("", result), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
  }
}

// A new name: LF line ends on the disk (CR LF with ORVANE_LINE_ENDS=crlf,
// below), the temporary file gone, the prompt on its row with its help, a
// typed blank an underscore.
TEST_F(SaveTest, ANewFileGetsTheTextWithLfLineEnds) {
  EXPECT_EQ(Save("my notes.txt|[F1][Ret]"), 0);
  EXPECT_EQ(Contents("my_notes.txt"), kOnDisk);
  EXPECT_EQ(Contents("edit.$$$"), "<none>");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
  EXPECT_EQ(Text(), kText);
  EXPECT_EQ(Reports(), std::vector<Report>{});
  ASSERT_EQ(world.sights.size(), 1u);
  EXPECT_EQ(world.sights[0].topic, TopicSaveFile);
  EXPECT_EQ(world.sights[0].rows[10].substr(20, 28), " Save File To: MY_NOTES.TXT ");
  EXPECT_EQ(CurrentHelpContext(), NoHelpTopic);
}

// ORVANE_LINE_ENDS=crlf gives new texts CR LF ends; a text read from a file
// keeps the file's, whatever the setting.
TEST_F(SaveTest, TheSettingGivesNewTextsCrLfEnds) {
  struct Case {
    LineEnd setting;
    bool newText;
    LineEnd read;
    const char* saved;
  } cases[] = {
      {LineEnd::CrLf, true, LineEnd::Lf, "first line\r\nsecond line\r\n"},
      {LineEnd::Lf, true, LineEnd::Lf, "first line\nsecond line\n"},
      {LineEnd::CrLf, false, LineEnd::Lf, "first line\nsecond line\n"},
      {LineEnd::Lf, false, LineEnd::CrLf, "first line\r\nsecond line\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    std::filesystem::remove(dir_ / "new.txt");
    SetNewLineEnd(c.setting);
    TextEncoding read;
    read.lineEnd = c.read;
    SetTextEncoding(c.newText ? NewTextEncoding() : read);
    name_[0] = '\0';
    EXPECT_EQ(Save("new.txt[Ret]"), 0);
    EXPECT_EQ(Contents("new.txt"), c.saved);
  }
}

// The overwrite question, its help, and each answer: yes replaces the file
// (its spelling and permission bits kept); no or Esc leave the user in the
// field with the name, and nothing is written.
TEST_F(SaveTest, AnExistingFileIsOverwrittenOnlyAfterYes) {
  struct Case {
    const char* keys;
    int16_t result;
    const char* after;
  } cases[] = {
      {"[Ret]|[F1]y[Ret]", 0, kOnDisk},
      {"[Ret]|[F1][Ret]|[F1][Esc]", -1, kOld},
      {"[Ret]|[F1][Esc]|[F1][Esc]", -1, kOld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    world = FileWorld{};
    Reports().clear();
    Write("Old.Txt", kOld);
    std::filesystem::permissions("Old.Txt", std::filesystem::perms(0640));
    std::strcpy(name_, "OLD.TXT");
    EXPECT_EQ(Save(c.keys), c.result);
    EXPECT_EQ(Contents("Old.Txt"), c.after);
    EXPECT_EQ(Mode("Old.Txt"), 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
    EXPECT_STREQ(name_, "OLD.TXT");
    EXPECT_EQ(Text(), kText);
    EXPECT_EQ(Reports(), std::vector<Report>{});
    ASSERT_GE(world.sights.size(), 1u);
    EXPECT_EQ(world.sights[0].topic, TopicOverwrite);
    EXPECT_TRUE(world.sights[0].Shows("Overwrite existing file?"));
    if (world.sights.size() == 2) {
      EXPECT_EQ(world.sights[1].topic, TopicSaveFile);
      EXPECT_TRUE(world.sights[1].Shows(" Save File To: OLD.TXT "));
      EXPECT_FALSE(world.sights[1].Shows("Overwrite"));
    }
    std::filesystem::remove("Old.Txt");
  }
}

// Esc at the prompt, or an empty name: back to the edit window, the text
// as it was, nothing on the disk.
TEST_F(SaveTest, LeavingThePromptGoesBackToEditing) {
  for (const char* keys : {"[Esc]", "[Ret]"}) {
    SCOPED_TRACE(keys);
    name_[0] = '\0';
    EXPECT_EQ(Save(keys), -1);
    EXPECT_EQ(Text(), kText);
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
  }
}

// Saved under the temporary file's own name, the text is not deleted as the
// "old file" once it is written, however the name reaches the file: from
// the root, or through the parent directory. The rooted name goes through
// the kernel's link to the current directory, so that it fits the prompt
// wherever the scratch directory lies.
TEST_F(SaveTest, TheTemporaryFileAsTheTarget) {
  std::filesystem::create_directory("sub");
  const std::string rooted = "/proc/self/cwd/edit.$$$[Ret]|y[Ret]";
  const std::string viaParent = "../" + dir_.Path().filename().string() + "/edit.$$$[Ret]|y[Ret]";
  for (const std::string& keys :
       {std::string("edit.$$$[Ret]|y[Ret]"), std::string("./edit.$$$[Ret]|y[Ret]"),
        std::string("sub/../edit.$$$[Ret]|y[Ret]"), rooted, viaParent}) {
    SCOPED_TRACE(keys);
    world = FileWorld{};
    Reports().clear();
    Write("edit.$$$", "left from before");
    name_[0] = '\0';
    EXPECT_EQ(Save(keys), 0);
    EXPECT_EQ(Contents("edit.$$$"), kOnDisk);
    EXPECT_EQ(Reports(), std::vector<Report>{});
  }
}

// Failures the disk gives: each reported with DOS's code, and afterwards
// the old file is whole, and where the text got as far as the temporary
// file, that is whole too.
TEST_F(SaveTest, FailuresOnTheDiskLeaveAWholeCopy) {
  struct Case {
    const char* what;
    void (*arrange)();
    const char* keys;
    std::vector<Report> reports;
    const char* temporary;  // what EDIT.$$$ holds afterwards
  } cases[] = {
      {"a directory in the temporary file's place",
       [] { std::filesystem::create_directory("EDIT.$$$"); },
       "old.txt[Ret]|y[Ret]",
       {{'E', ErrorFileNotCreated, 5, 2, {"EDIT.$$$"}}},
       "<none>"},
      {"a read-only target",
       [] { std::filesystem::permissions("old.txt", std::filesystem::perms(0444)); },
       "old.txt[Ret]|y[Ret]",
       {{'E', ErrorFileNotRenamed, 5, 2, {"EDIT.$$$", "OLD.TXT"}}},
       kOnDisk},
      {"a directory of the target's name, refused at the prompt",
       [] { std::filesystem::create_directory("new.txt"); },
       "new.txt[Ret]|[Esc]|[Esc]",
       {},
       "<none>"},
      {"a directory on the way that does not exist",
       [] {},
       "nosuch/new.txt[Ret]",
       {{'E', ErrorFileNotCreated, 3, 2, {"NOSUCH/EDIT.$$$"}}},
       "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world = FileWorld{};
    Reports().clear();
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      std::filesystem::permissions(
          entry.path(), std::filesystem::perms::owner_all,
          std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow);
      std::filesystem::remove_all(entry.path());
    }
    ResetDosForTests();
    Write("old.txt", kOld);
    c.arrange();
    name_[0] = '\0';
    EXPECT_EQ(Save(c.keys), -1);
    EXPECT_EQ(Reports(), c.reports);
    EXPECT_EQ(Contents("old.txt"), kOld);
    EXPECT_EQ(Contents("edit.$$$"), c.temporary);
    EXPECT_EQ(Text(), kText);
  }
}

// Failures the disk cannot be made to give: a write that stops short or
// fails, a close that cannot commit the text (the old file must stay), and
// no memory for the converted text.
TEST_F(SaveTest, InjectedFailuresLeaveTheOldFileWhole) {
  const std::string length = std::to_string(kOnDiskLength);
  struct Case {
    std::vector<DosFault> faults;
    std::vector<Report> reports;
  } cases[] = {
      {{{"EDIT.$$$", DosCall::Write, 0, -1, 31}},
       {{'E', ErrorFileNotWritten, -1, 2, {"EDIT.$$$", length}}}},
      {{{"EDIT.$$$", DosCall::Write, 0, 7, 0}},
       {{'E', ErrorFileNotWritten, 7, 2, {"EDIT.$$$", length}}}},
      {{{"EDIT.$$$", DosCall::Write, 0, 7, 0}, {"EDIT.$$$", DosCall::Close, 0, -1, 31}},
       {{'E', ErrorFileNotWritten, 7, 2, {"EDIT.$$$", length}},
        {'E', ErrorFileNotClosed, 31, 3, {"EDIT.$$$"}}}},
      {{{"EDIT.$$$", DosCall::Close, 0, -1, 31}}, {{'E', ErrorFileNotClosed, 31, 2, {"EDIT.$$$"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reports.front());
    world = FileWorld{};
    Reports().clear();
    ClearDosFaults();
    for (const DosFault& f : c.faults) InjectDosFault(f);
    Write("old.txt", kOld);
    std::strcpy(name_, "OLD.TXT");
    EXPECT_EQ(Save("[Ret]|y[Ret]"), -1);
    EXPECT_EQ(Reports(), c.reports);
    EXPECT_EQ(Contents("old.txt"), kOld);
    EXPECT_EQ(Text(), kText);
  }
}

TEST_F(SaveTest, NoMemoryForTheConvertedText) {
  // F3 in the field makes every later allocation fail.
  Type("new.txt[F3][Ret]");
  BindHotKey(KeyEdit, [] { FailAllocationsAfter(0); });
  EXPECT_EQ(SaveFile(kKept, text_.data(), name_), -1);
  AllowAllocations();
  EXPECT_EQ(Reports(), (std::vector<Report>{{'E', ErrorNoMemory, 0, 2, {"24"}}}));
  EXPECT_EQ(Contents("new.txt"), "<none>");
  EXPECT_EQ(Text(), kText);
}

}  // namespace
}  // namespace orvane::test::files
