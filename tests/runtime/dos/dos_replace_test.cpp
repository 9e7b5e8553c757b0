// The DOS layer's services for a safe save, on their own: a new file made
// only where no entry stands, the temporary file beside the file a target
// reaches and the name it is reported by, the refusals of the replace, and
// the stamps that tell a file's changes. (The save tests in tests/app show
// what the replace keeps.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "runtime/dos/dos.h"
#include "support/files.h"
#include "support/module_reset.h"
#include "support/temp_dir.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

class DosReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetEveryModule();
    ASSERT_FALSE(root_.Path().empty());
    previous_ = fs::current_path();
    fs::current_path(root_);
    oldMask_ = umask(022);
    fs::create_directory("other");
  }
  void TearDown() override {
    umask(oldMask_);
    fs::current_path(previous_);
    test::ResetEveryModule();
  }

  static void Write(const fs::path& path, const std::string& bytes) {
    test::WriteFileBytes(path, bytes);
  }
  static std::string Read(const fs::path& path) {
    return fs::is_regular_file(path) ? test::FileBytes(path) : "<none>";
  }
  // An empty scratch directory but for an empty "other".
  static void Clear() {
    for (const auto& entry : fs::directory_iterator(".")) {
      if (!fs::is_symlink(entry.path()))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
      fs::remove_all(entry.path());
    }
    fs::create_directory("other");
    ResetDosForTests();
  }
  static mode_t Mode(const fs::path& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
  }

  test::TempDir root_{"replace"};
  fs::path previous_;
  mode_t oldMask_ = 0;
};

// DosCreateNew makes a file only where nothing stands, follows no link, and
// takes the permissions given less the umask (022 here).
TEST_F(DosReplaceTest, CreateNewNeverTakesAnExistingName) {
  struct Case {
    const char* what;
    void (*arrange)();
    const char* name;
    uint16_t permissions;
    uint8_t error;  // 0: made
    mode_t mode;    // of the file made
  } cases[] = {
      {"a new name, 0600", [] {}, "NEW.TXT", 0600, 0, 0600},
      {"a new name, 0666", [] {}, "new.txt", 0666, 0, 0644},
      {"an existing file", [] { Write("new.txt", "kept"); }, "NEW.TXT", 0600, 5, 0},
      {"a symlink to a file", [] { fs::create_symlink("other/kept.txt", "new.txt"); }, "new.txt",
       0600, 5, 0},
      {"a dangling symlink", [] { fs::create_symlink("other/made.txt", "new.txt"); }, "new.txt",
       0600, 5, 0},
      {"a FIFO", [] { mkfifo("new.txt", 0600); }, "new.txt", 0600, 5, 0},
      {"a directory", [] { fs::create_directory("new.txt"); }, "new.txt", 0600, 5, 0},
      {"a missing directory on the way", [] {}, "nosuch/new.txt", 0600, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    fs::create_directory("other");
    Write("other/kept.txt", "kept");
    ResetDosForTests();
    c.arrange();
    int16_t handle = DosCreateNew(c.name, c.permissions);
    if (c.error == 0) {
      ASSERT_GE(handle, 0);
      EXPECT_EQ(DosWrite(handle, "made", 4), 4);
      EXPECT_EQ(DosClose(handle), 0);
      EXPECT_EQ(Read("new.txt"), "made");
      EXPECT_EQ(Mode("new.txt") & 07777, c.mode);
    } else {
      EXPECT_EQ(handle, -1);
      EXPECT_EQ(LastDosError(), c.error);
      EXPECT_EQ(Read("other/kept.txt"), "kept");
      EXPECT_FALSE(fs::exists("other/made.txt"));
    }
  }
}

// The temporary file lies in the directory of the file the target reaches,
// spelled as the host has a file of its name there, and is reported through
// the target's directory as given, or the directory a link led to; beside
// the link itself when that leads to no regular file.
TEST_F(DosReplaceTest, TheTemporaryFileGoesBesideTheFileTheTargetReaches) {
  struct Case {
    const char* what;
    void (*arrange)();
    const char* target;
    const char* placed;
    const char* made;  // the host file, null when the call fails
    uint8_t error;
  } cases[] = {
      {"the current directory", [] {}, "OLD.TXT", "EDIT.$$$", "edit.$$$", 0},
      {"a directory of the name", [] {}, "other/new.txt", "other/EDIT.$$$", "other/edit.$$$", 0},
      {"with backslashes", [] {}, "OTHER\\NEW.TXT", "OTHER\\EDIT.$$$", "other/edit.$$$", 0},
      {"a symlink into another directory", [] { fs::create_symlink("other/real.txt", "link.txt"); },
       "LINK.TXT", "other/EDIT.$$$", "other/edit.$$$", 0},
      {"a symlink to a device", [] { fs::create_symlink("/dev/null", "link.txt"); }, "link.txt",
       "EDIT.$$$", "edit.$$$", 0},
      {"a leftover spelled otherwise", [] { Write("other/Edit.$$$", "left"); }, "other/x.txt",
       "other/EDIT.$$$", "other/Edit.$$$", 0},
      {"a directory that does not exist", [] {}, "nosuch/new.txt", "nosuch/EDIT.$$$", nullptr, 3},
      {"a name that is a directory", [] {}, "other/", "EDIT.$$$", nullptr, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    fs::create_directory("other");
    ResetDosForTests();
    c.arrange();
    char placed[DosPlacedNameSize];
    int16_t handle = DosCreateBeside(c.target, "EDIT.$$$", placed, sizeof placed);
    EXPECT_STREQ(placed, c.placed);
    if (c.made == nullptr) {
      EXPECT_EQ(handle, -1);
      EXPECT_EQ(LastDosError(), c.error);
      continue;
    }
    ASSERT_GE(handle, 0);
    EXPECT_EQ(DosWrite(handle, "text", 4), 4);
    EXPECT_EQ(DosClose(handle), 0);
    EXPECT_EQ(Read(c.made), "text");
  }
  // A name for the report that does not fit is the leaf alone.
  char placed[12];
  int16_t handle = DosCreateBeside("other/new.txt", "EDIT.$$$", placed, sizeof placed);
  EXPECT_STREQ(placed, "EDIT.$$$");
  EXPECT_EQ(DosClose(handle), 0);
}

// The replace takes no target that is not a writable regular file, and no
// temporary file that is not one; the text stays where it was.
TEST_F(DosReplaceTest, TheReplaceRefusesWhatItMustNotReplace) {
  struct Case {
    const char* what;
    void (*arrange)();
    const char* target;
    int16_t code;
  } cases[] = {
      {"a directory", [] { fs::create_directory("target"); }, "target", 5},
      {"a read-only file",
       [] {
         Write("target", "old");
         chmod("target", 0444);
       },
       "target", 5},
      {"a symlink to a FIFO",
       [] {
         mkfifo("other/fifo", 0600);
         fs::create_symlink("other/fifo", "target");
       },
       "target", 5},
      {"a symlink to a device", [] { fs::create_symlink("/dev/null", "target"); }, "target", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    c.arrange();
    int16_t handle = DosCreateBeside(c.target, "EDIT.$$$", nullptr, 0);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(DosWrite(handle, "text", 4), 4);
    EXPECT_EQ(DosReplace(c.target, "EDIT.$$$", handle), c.code);
    EXPECT_EQ(DosClose(handle), 0);
    EXPECT_EQ(Read("edit.$$$"), "text");
  }
}

// Only the file written moves: when the temporary file's name no longer
// reaches it, nothing does (error 32), neither the target nor what now
// has the name, nor what a link there leads to.
TEST_F(DosReplaceTest, OnlyTheFileWrittenTakesTheTargetsPlace) {
  struct Case {
    const char* what;
    void (*swap)();
    const char* after;  // what the temporary file's name holds afterwards
  } cases[] = {
      {"its name removed", [] { fs::remove("edit.$$$"); }, "<none>"},
      {"a link to a file elsewhere in its place",
       [] {
         fs::remove("edit.$$$");
         fs::create_symlink("other/elsewhere", "edit.$$$");
       },
       "not a temporary file"},
      {"another file in its place",
       [] {
         Write("other/stranger", "a stranger");
         fs::rename("other/stranger", "edit.$$$");
       },
       "a stranger"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    Write("target", "old");
    Write("other/elsewhere", "not a temporary file");
    int16_t handle = DosCreateBeside("target", "EDIT.$$$", nullptr, 0);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(DosWrite(handle, "text", 4), 4);
    c.swap();
    EXPECT_EQ(DosReplace("target", "EDIT.$$$", handle), 32);
    EXPECT_EQ(DosClose(handle), 0);
    EXPECT_EQ(Read("target"), "old");
    EXPECT_EQ(Read("edit.$$$"), c.after);
    EXPECT_EQ(Read("other/elsewhere"), "not a temporary file");
  }
  EXPECT_EQ(DosReplace("target", "EDIT.$$$", -1), 6);
}

// A temporary file is its save's own while a handle on it is open, a
// duplicate too: another save beside it is refused (error 32) and leaves
// it as it is; once the last handle is closed, it is a leftover that the
// next save replaces.
TEST_F(DosReplaceTest, ATemporaryFileInUseIsNotTakenByAnotherSave) {
  Write("a.txt", "a");
  Write("b.txt", "b");
  int16_t first = DosCreateBeside("a.txt", "EDIT.$$$", nullptr, 0);
  ASSERT_GE(first, 0);
  int16_t kept = DosDuplicateHandle(first);
  ASSERT_GE(kept, 0);
  EXPECT_EQ(DosWrite(first, "first", 5), 5);
  EXPECT_EQ(DosClose(first), 0);
  for (const char* target : {"b.txt", "a.txt", "other/../b.txt"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(DosCreateBeside(target, "EDIT.$$$", nullptr, 0), -1);
    EXPECT_EQ(LastDosError(), 32);
    EXPECT_EQ(Read("edit.$$$"), "first");
  }
  // Another directory has a temporary file of its own.
  int16_t elsewhere = DosCreateBeside("other/b.txt", "EDIT.$$$", nullptr, 0);
  EXPECT_GE(elsewhere, 0);
  EXPECT_EQ(DosClose(elsewhere), 0);

  EXPECT_EQ(DosReplace("a.txt", "EDIT.$$$", kept), 0);
  EXPECT_EQ(DosClose(kept), 0);
  EXPECT_EQ(Read("a.txt"), "first");

  // Closed without a replace, the file is left over, and taken.
  int16_t left = DosCreateBeside("a.txt", "EDIT.$$$", nullptr, 0);
  ASSERT_GE(left, 0);
  EXPECT_EQ(DosWrite(left, "left", 4), 4);
  EXPECT_EQ(DosClose(left), 0);
  int16_t second = DosCreateBeside("b.txt", "EDIT.$$$", nullptr, 0);
  ASSERT_GE(second, 0);
  EXPECT_EQ(Read("edit.$$$"), "");
  EXPECT_EQ(DosWrite(second, "second", 6), 6);
  EXPECT_EQ(DosReplace("b.txt", "EDIT.$$$", second), 0);
  EXPECT_EQ(DosClose(second), 0);
  EXPECT_EQ(Read("b.txt"), "second");
  EXPECT_EQ(Read("edit.$$$"), "<none>");
  EXPECT_EQ(DosDuplicateHandle(-1), -1);
  EXPECT_EQ(LastDosError(), 6);
}

// A stamp names the file (through symlinks) with its size and time of
// change; the handle's and the name's agree, and a write changes them.
TEST_F(DosReplaceTest, StampsTellTheFileAndItsChanges) {
  Write("file.txt", "1234");
  fs::create_symlink("file.txt", "link.txt");
  int16_t handle = DosOpen("FILE.TXT", 2);
  ASSERT_GE(handle, 0);
  DosFileStamp byHandle{}, byName{}, byLink{};
  EXPECT_EQ(DosGetFileStamp(handle, &byHandle), 0);
  EXPECT_EQ(DosGetNameStamp("FILE.TXT", &byName), 0);
  EXPECT_EQ(DosGetNameStamp("link.txt", &byLink), 0);
  for (const DosFileStamp& s : {byName, byLink}) {
    EXPECT_EQ(s.device, byHandle.device);
    EXPECT_EQ(s.file, byHandle.file);
    EXPECT_EQ(s.size, 4);
    EXPECT_EQ(s.changedSeconds, byHandle.changedSeconds);
    EXPECT_EQ(s.changedNanoseconds, byHandle.changedNanoseconds);
  }
  const timespec past[2] = {{0, UTIME_OMIT}, {1000, 0}};
  ASSERT_EQ(futimens(handle, past), 0);
  EXPECT_EQ(DosSeek(handle, 0, 2), 4);
  EXPECT_EQ(DosWrite(handle, "5", 1), 1);
  DosFileStamp after{};
  EXPECT_EQ(DosGetNameStamp("file.txt", &after), 0);
  EXPECT_EQ(after.size, 5);
  EXPECT_NE(after.changedSeconds, 1000);
  EXPECT_EQ(DosClose(handle), 0);

  EXPECT_EQ(DosGetNameStamp("missing.txt", &after), 2);
  EXPECT_EQ(DosGetNameStamp("nosuch/missing.txt", &after), 3);
  EXPECT_EQ(DosGetFileStamp(-1, &after), 6);
}

}  // namespace
}  // namespace orvane
