// The DOS service layer's files, names, handles and searches, run in a
// temporary directory of their own.
#include "runtime/dos/dos.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/core/memory.h"
#include "runtime/files/file_encoding.h"
#include "support/files.h"
#include "support/module_reset.h"
#include "support/temp_dir.h"

namespace orvane {
namespace {

using test::OpenDescriptors;
using test::ResetEveryModule;
using test::TempDir;

namespace fs = std::filesystem;

// Each test runs in a fresh directory that is the current one.
class DosTest : public ::testing::Test {
 protected:
  // The reset comes first so that names and permission bits remembered from another test cannot
  // reach this one. The mask of 022 fixes what a newly made file gets: 0666 without the masked
  // bits is 0644, the mode several tests expect.
  void SetUp() override {
    ResetEveryModule();
    ASSERT_FALSE(root_.Path().empty());
    previous_ = fs::current_path();
    fs::current_path(root_);
    oldMask_ = umask(022);
  }

  // Goes back to the previous directory while root_ still exists: members are destroyed after
  // TearDown, so the temporary directory is no longer the current one when its turn comes.
  void TearDown() override {
    umask(oldMask_);
    fs::current_path(previous_);
    ResetEveryModule();
  }

  // Makes a file directly on the host, past the DOS layer, so that its spelling and mode are
  // exactly those given. Missing parent directories are made too; a bare name has an empty parent
  // path, for which "." stands in.
  static void Write(const std::string& name, const std::string& text, mode_t mode = 0644) {
    fs::create_directories(fs::path(name).parent_path().empty() ? "."
                                                                : fs::path(name).parent_path());
    std::ofstream(name, std::ios::binary) << text;
    // An explicit chmod is not cut by the umask. It also comes after the text is written, which
    // lets a caller ask for 0444 and still have contents in the file.
    chmod(name.c_str(), mode);
  }

  // Reads on the host side, so a check does not lean on the layer under test. A file that cannot
  // be opened reads as an empty string.
  static std::string Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // One level only, directories included. Directory iteration has no fixed order, so the names are
  // sorted by byte value to compare with a literal list: digits, then capitals, then small
  // letters.
  static std::vector<std::string> List(const std::string& directory = ".") {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // The mask drops the file type and keeps the permission bits with set-id and sticky. A missing
  // file gives 0, which no test here expects as a mode.
  static mode_t ModeOf(const std::string& name) {
    struct stat info;
    return stat(name.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  }

  // Reads a whole file through the layer.
  static std::string ReadThroughDos(const char* name) {
    // Failures come back as text, so a table can list "<open failed 2>" beside ordinary contents.
    // There is a single read of at most 256 bytes, which is enough for the short files these tests
    // write.
    int16_t handle = DosOpen(name, 0);
    if (handle < 0) return "<open failed " + std::to_string(LastDosError()) + ">";
    char buffer[256];
    int16_t got = DosRead(handle, buffer, sizeof buffer);
    EXPECT_EQ(DosClose(handle), 0);
    return got < 0 ? "<read failed>" : std::string(buffer, got);
  }

  TempDir root_{"dos"};
  fs::path previous_;
  mode_t oldMask_ = 022;
};

// --- Names -------------------------------------------------------------------

TEST_F(DosTest, OpenFindsTheExactNameElseTheFoldedOne) {
  // Each file holds its own host name, so the text read back tells which one was opened. Without
  // that, a.txt and A.TXT could not be told apart.
  for (const char* name :
       {"notes.txt", "Mixed.Txt", "a.txt", "A.TXT", "Sub/file.txt", "Sub/Deeper/x.dat"}) {
    Write(name, name);
  }
  // Joins the host's own path, slashes and case kept, to a DOS tail in capitals: one name with
  // both separators, of which only the tail needs folding.
  std::string absolute = root_.Path().string() + "\\SUB\\FILE.TXT";
  struct Case {
    std::string dosName;
    const char* opened;
  } cases[] = {
      {"notes.txt", "notes.txt"},
      {"NOTES.TXT", "notes.txt"},
      {"nOtEs.TxT", "notes.txt"},
      {"MIXED.TXT", "Mixed.Txt"},
      {"A.TXT", "A.TXT"},  // an exact match wins over a folded one
      {"a.txt", "a.txt"},
      {"SUB\\FILE.TXT", "Sub/file.txt"},
      {"sub/Deeper\\X.DAT", "Sub/Deeper/x.dat"},
      {".\\SUB\\..\\NOTES.TXT", "notes.txt"},
      {"SUB\\\\FILE.TXT", "Sub/file.txt"},
      {absolute, "Sub/file.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadThroughDos(c.dosName.c_str()), c.opened) << c.dosName;
  }
}

// A new name with no lower-case letter is made in lower case, so NEW.TXT becomes new.txt, while
// one lower-case letter is enough to keep Mixed.New as typed. A name that already matches a file
// by folding goes to that file and keeps the file's spelling.
TEST_F(DosTest, CreateSpellsNewNamesInLowerCaseUnlessTheyHaveLowerCase) {
  Write("notes.txt", "old text");
  fs::create_directory("Sub");
  struct Case {
    const char* dosName;
    const char* hostName;
  } cases[] = {
      {"NEW.TXT", "new.txt"},     {"Mixed.New", "Mixed.New"}, {"lower.txt", "lower.txt"},
      {"EDIT.$$$", "edit.$$$"},   {"123.45", "123.45"},       {"SUB\\NEW.DAT", "Sub/new.dat"},
      {"NOTES.TXT", "notes.txt"},  // an existing file of the name is truncated
  };
  for (const Case& c : cases) {
    int16_t handle = DosCreate(c.dosName, 0);
    ASSERT_GE(handle, 0) << c.dosName << " error " << int(LastDosError());
    EXPECT_EQ(DosClose(handle), 0);
    EXPECT_TRUE(fs::exists(c.hostName)) << c.dosName;
    // For NOTES.TXT this shows the truncation, since the file held eight bytes before; for the
    // other rows it shows only that the file is new.
    EXPECT_EQ(fs::file_size(c.hostName), 0u) << c.dosName;
  }
  // The complete list also proves that no second spelling, such as NOTES.TXT beside notes.txt, was
  // made.
  EXPECT_EQ(List(), (std::vector<std::string>{"123.45", "Mixed.New", "Sub", "edit.$$$", "lower.txt",
                                              "new.txt", "notes.txt"}));
}

// The editor's save: write EDIT.$$$, delete the target, give EDIT.$$$ its name.
TEST_F(DosTest, SavePathKeepsTheTargetsSpellingAndPermissionBits) {
  enum Replace { ByRename, ByCreate };
  struct Case {
    mode_t mode;
    Replace replace;
    bool resetBetween;  // the layer forgets: the defaults apply
    const char* expectedName;
    mode_t expectedMode;
  } cases[] = {
      {0640, ByRename, false, "Report.TXT", 0640}, {0600, ByRename, false, "Report.TXT", 0600},
      {0755, ByRename, false, "Report.TXT", 0755}, {0640, ByCreate, false, "Report.TXT", 0640},
      {0640, ByRename, true, "report.txt", 0644},
  };
  for (const Case& c : cases) {
    // Each row starts with nothing remembered and an empty directory; otherwise the spelling and
    // bits of the previous Report.TXT could satisfy this row.
    ResetDosForTests();
    for (const std::string& name : List()) fs::remove(name);
    Write("Report.TXT", "old", c.mode);
    EXPECT_EQ(ReadThroughDos("REPORT.TXT"), "old");

    int16_t temporary = DosCreate("EDIT.$$$", 0);
    ASSERT_GE(temporary, 0);
    ASSERT_EQ(DosWrite(temporary, "new", 3), 3);
    ASSERT_EQ(DosClose(temporary), 0);
    // A null area asks only whether the file is there. It sits between the write and the delete to
    // show that a search does not upset the save.
    ASSERT_EQ(DosFindFirst("REPORT.TXT", nullptr, 0), 0);
    ASSERT_EQ(DosDelete("REPORT.TXT"), 0);
    // After the reset neither the spelling nor the bits of the deleted file are known, so the
    // rename falls back on report.txt, and the mode stays the 0644 that EDIT.$$$ was made with.
    if (c.resetBetween) ResetDosForTests();
    if (c.replace == ByRename) {
      // EDIT.$$$ was made as 0644, so a final mode of 0640 or 0755 can only come from the rename
      // putting the deleted file's bits on it.
      ASSERT_EQ(DosRename("EDIT.$$$", "REPORT.TXT"), 0);
    } else {
      // The other way to replace: the target is made anew under its DOS name and the temporary
      // file deleted afterwards. The create must then restore the spelling and bits that the
      // rename restores in the other rows.
      int16_t handle = DosCreate("REPORT.TXT", 0);
      ASSERT_GE(handle, 0);
      ASSERT_EQ(DosWrite(handle, "new", 3), 3);
      ASSERT_EQ(DosClose(handle), 0);
      ASSERT_EQ(DosDelete("EDIT.$$$"), 0);
    }
    EXPECT_EQ(List(), std::vector<std::string>{c.expectedName});
    EXPECT_EQ(ModeOf(c.expectedName), c.expectedMode) << std::oct << c.mode;
    EXPECT_EQ(Read(c.expectedName), "new");
  }
}

TEST_F(DosTest, PermissionBitsGoOnlyToTheDeletedName) {
  Write("keep.txt", "x", 0600);
  ASSERT_EQ(DosDelete("KEEP.TXT"), 0);
  int16_t other = DosCreate("OTHER.TXT", 0);
  ASSERT_GE(other, 0);
  DosClose(other);
  // The 0600 of the deleted keep.txt is still waiting here, but must not go to a file of another
  // name.
  EXPECT_EQ(ModeOf("other.txt"), 0644u);
  // Carried once: a second file of the name after its own delete is new.
  int16_t first = DosCreate("KEEP.TXT", 0);
  ASSERT_GE(first, 0);
  DosClose(first);
  EXPECT_EQ(ModeOf("keep.txt"), 0600u);
  // A different mode before the second delete tells fresh memory from stale: 0600 at the end would
  // mean that the bits of the first delete were used again.
  chmod("keep.txt", 0640);
  ASSERT_EQ(DosDelete("keep.txt"), 0);
  // Typed with lower-case letters, Keep.Txt would be made as it stands if it were new. The list
  // below holds keep.txt, so a remembered spelling wins over the typed one.
  int16_t second = DosCreate("Keep.Txt", 0);
  ASSERT_GE(second, 0);
  DosClose(second);
  EXPECT_EQ(List(), (std::vector<std::string>{"keep.txt", "other.txt"}));
  EXPECT_EQ(ModeOf("keep.txt"), 0640u);
}

TEST_F(DosTest, SavePathWorksWhenNothingCanBeRemembered) {
  Write("Report.TXT", "old", 0640);
  // From here to AllowAllocations the layer has no memory to note the deleted name in. The save
  // must still go through and may lose only what was to be remembered: the file comes out as
  // report.txt, not Report.TXT.
  FailAllocationsAfter(0);
  int16_t temporary = DosCreate("EDIT.$$$", 0);
  ASSERT_GE(temporary, 0);
  ASSERT_EQ(DosWrite(temporary, "new", 3), 3);
  ASSERT_EQ(DosClose(temporary), 0);
  ASSERT_EQ(DosDelete("REPORT.TXT"), 0);
  ASSERT_EQ(DosRename("EDIT.$$$", "REPORT.TXT"), 0);
  AllowAllocations();
  EXPECT_EQ(List(), std::vector<std::string>{"report.txt"});
  EXPECT_EQ(Read("report.txt"), "new");
}

// A file without write bits is DOS's read-only file, for root as for others.
TEST_F(DosTest, ReadOnlyFileCannotBeWrittenReplacedOrDeleted) {
  Write("locked.txt", "keep me", 0444);
  // Mode 1 opens for writing and mode 2 for reading and writing; both must be refused, while the
  // mode 0 open inside ReadThroughDos below still works.
  EXPECT_EQ(DosOpen("LOCKED.TXT", 1), -1);
  EXPECT_EQ(LastDosError(), DosErrorAccessDenied);
  EXPECT_EQ(DosOpen("LOCKED.TXT", 2), -1);
  // Clears the code left by the refused opens, so that the one read after the create is the
  // create's own.
  SetLastDosError(0);
  EXPECT_EQ(DosCreate("LOCKED.TXT", 0), -1);
  EXPECT_EQ(LastDosError(), DosErrorAccessDenied);
  // Delete gives its error as the return value, unlike open and create, which return -1 and leave
  // the code in LastDosError.
  EXPECT_EQ(DosDelete("LOCKED.TXT"), DosErrorAccessDenied);
  EXPECT_EQ(Read("locked.txt"), "keep me");
  EXPECT_EQ(ReadThroughDos("LOCKED.TXT"), "keep me");
  FindData area;
  ASSERT_EQ(DosFindFirst("LOCKED.TXT", &area, 0), 0);
  EXPECT_EQ(FindAttribute(area), DosAttributeArchive | DosAttributeReadOnly);

  int16_t created = DosCreate("MADE.TXT", DosAttributeReadOnly);
  ASSERT_GE(created, 0);
  EXPECT_EQ(DosWrite(created, "abc", 3), 3);  // the creating handle may write
  EXPECT_EQ(DosClose(created), 0);
  EXPECT_EQ(ModeOf("made.txt"), 0444u);
}

// --- Names in UTF-8 and DOS's trailing dot ----------------------------------------

// Under utf-8 a DOS name byte above 0x7F is its CP437 character in the host
// name, letters of both cases folded; a host name that is not UTF-8 has no
// DOS name to reach it by. Under cp437 the bytes pass as they are.
TEST_F(DosTest, Utf8NamesAreTheCp437CharactersOfTheDosName) {
  // Both 0x82 and 0x90 in a DOS name must lead to the host bytes C3 A9, as they are two cases of
  // one letter. Each file again holds its own name, so the expected text shows which was found.
  SetFileEncoding(FileEncoding::Utf8);
  for (const char* name :
       {"caf\xC3\xA9.txt", "\xC3\x91u/se\xC3\xB1or.txt", "\xCF\x83.dat", "caf\xE9.lat"}) {
    Write(name, name);
  }
  struct Case {
    const char* dosName;
    std::string opened;
  } opens[] = {
      {"caf\x82.txt", "caf\xC3\xA9.txt"},
      {"CAF\x90.TXT", "caf\xC3\xA9.txt"},
      {"CAF\x82.TXT", "caf\xC3\xA9.txt"},
      {"\xA5U\\SE\xA4OR.TXT", "\xC3\x91u/se\xC3\xB1or.txt"},
      {"\xA4u\\se\xA5or.txt", "\xC3\x91u/se\xC3\xB1or.txt"},
      {"\xE4.DAT", "\xCF\x83.dat"},        // capital sigma finds the small one
      {"CAF\xE9.LAT", "<open failed 2>"},  // 0xE9 is a capital theta here
  };
  for (const Case& c : opens) EXPECT_EQ(ReadThroughDos(c.dosName), c.opened) << c.dosName;

  struct Created {
    const char* dosName;
    const char* hostName;
  } creates[] = {
      {"R\x82SUM\x82.TXT", "r\xC3\xA9sum\xC3\xA9.txt"},
      {"\x90T\x82.TXT", "\xC3\xA9t\xC3\xA9.txt"},  // capitals only: all in lower case
      {"\x8ENGSTR\x99M", "\xC3\xA4ngstr\xC3\xB6m"},
      {"Caf\x90.new", "Caf\xC3\x89.new"},  // a lower-case letter: as given
      {"\xB0\xDB.\xC4", "\xE2\x96\x91\xE2\x96\x88.\xE2\x94\x80"},
  };
  for (const Created& c : creates) {
    int16_t handle = DosCreate(c.dosName, 0);
    ASSERT_GE(handle, 0) << c.dosName << " error " << int(LastDosError());
    EXPECT_EQ(DosClose(handle), 0);
    // The lower-case rule covers the accented letters too: the DOS bytes 0x90 and 0x82 both come
    // out as C3 A9 when the name has no small ASCII or accented letter to keep it as typed, or
    // when the only small ones are accented.
    EXPECT_TRUE(fs::exists(c.hostName)) << c.dosName;
  }

  SetFileEncoding(FileEncoding::Cp437);
  // Drops whatever was remembered while names were read as UTF-8, so that the rest sees cp437
  // rules alone.
  ResetDosForTests();
  int16_t handle = DosCreate("RAW\x82.TXT", 0);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(DosClose(handle), 0);
  EXPECT_TRUE(fs::exists("raw\x82.txt"));
  EXPECT_EQ(ReadThroughDos("RAW\x90.TXT"), "<open failed 2>");  // ASCII letters alone fold
  // The bytes C3 and A9 pass unchanged and match the UTF-8 file made at the start; only the
  // letters around them are folded.
  EXPECT_EQ(ReadThroughDos("CAF\xC3\xA9.TXT"), "caf\xC3\xA9.txt");
}

// The spelling a file had is kept when it is deleted and made again under
// another case of its DOS name, as the save does.
TEST_F(DosTest, TheSpellingOfAUtf8NameIsKeptWhateverTheCaseTyped) {
  SetFileEncoding(FileEncoding::Utf8);
  Write("Caf\xC3\xA9.txt", "old", 0640);
  EXPECT_EQ(ReadThroughDos("CAF\x90.TXT"), "old");
  // Deletes under one case and creates under another, so the remembered name must be compared with
  // its accented letters folded as well. If it were not found, the all-capital CAF\x90.TXT would
  // be made as caf with a small c.
  ASSERT_EQ(DosDelete("caf\x82.TXT"), 0);
  int16_t handle = DosCreate("CAF\x90.TXT", 0);
  ASSERT_GE(handle, 0);
  ASSERT_EQ(DosWrite(handle, "new", 3), 3);
  EXPECT_EQ(DosClose(handle), 0);
  EXPECT_EQ(List(), std::vector<std::string>{"Caf\xC3\xA9.txt"});
  EXPECT_EQ(ModeOf("Caf\xC3\xA9.txt"), 0640u);
}

// As in DOS, "NOTE." is NOTE with no extension, in a leaf and in a
// directory alike; "." and ".." keep their meaning.
TEST_F(DosTest, ATrailingDotMeansNoExtension) {
  for (FileEncoding setting : {FileEncoding::Cp437, FileEncoding::Utf8}) {
    SCOPED_TRACE(static_cast<int>(setting));
    SetFileEncoding(setting);
    ResetDosForTests();
    // remove_all rather than remove, because the first round leaves a directory with files in it.
    for (const std::string& name : List()) fs::remove_all(name);
    Write("note", "note");
    Write("sub/x", "in sub");
    EXPECT_EQ(ReadThroughDos("NOTE."), "note");
    EXPECT_EQ(ReadThroughDos("NOTE.."), "note");
    EXPECT_EQ(ReadThroughDos("SUB.\\X."), "in sub");
    // Trimming dots from every component would turn "." and ".." into empty names; this path works
    // only if both survive while NOTE. loses its dot.
    EXPECT_EQ(ReadThroughDos(".\\SUB\\..\\NOTE."), "note");
    EXPECT_EQ(DosFindFirst("NOTE.", nullptr, 0), 0);
    int16_t handle = DosCreate("NEW.", 0);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(DosClose(handle), 0);
    // The source is found as "new" and the target made as "moved", so both arguments of a rename
    // have the dot taken off, as the two lists below confirm.
    EXPECT_EQ(DosRename("NEW.", "SUB\\MOVED."), 0);
    EXPECT_EQ(DosDelete("NOTE."), 0);
    EXPECT_EQ(List(), std::vector<std::string>{"sub"});
    EXPECT_EQ(List("sub"), (std::vector<std::string>{"moved", "x"}));
  }
}

// --- Errors ------------------------------------------------------------------

TEST(DosErrorTable, MapsErrnoAsDocumented) {
  struct Case {
    int hostError;
    uint8_t code;
  } cases[] = {
      {ENOENT, 2},  {ENOTDIR, 3}, {EMFILE, 4},  {ENFILE, 4},        {EACCES, 5}, {EPERM, 5},
      {EROFS, 5},   {EISDIR, 5},  {EEXIST, 5},  {EBADF, 6},         {EXDEV, 17}, {EIO, 31},
      {ENOSPC, 31}, {ELOOP, 31},  {EINVAL, 31}, {ENAMETOOLONG, 31},
  };
  for (const Case& c : cases) EXPECT_EQ(DosErrorFromErrno(c.hostError), c.code) << c.hostError;
}

// The table separates a missing file (2) from a missing directory (3), which is also the answer
// when a file stands where a directory should. A drive letter gives 15, and a wildcard in a name
// that must be exact gives 2.
TEST_F(DosTest, NameCallsGiveDosErrorsByTheirConvention) {
  Write("file.txt", "file");
  Write("other.txt", "other");
  fs::create_directory("dir");
  enum Operation { Open, OpenWrite, OpenMode3, Create, Delete, Rename };
  struct Case {
    Operation operation;
    const char* name;
    const char* newName;
    int code;
  } cases[] = {
      {Open, "missing.txt", nullptr, 2},
      {Open, "nodir\\x.txt", nullptr, 3},
      {Open, "file.txt\\x", nullptr, 3},
      {Open, "A:FILE.TXT", nullptr, 15},
      {Open, "C:\\DOS\\X", nullptr, 15},
      {Open, "*.TXT", nullptr, 2},
      {Open, "FILE.TX?", nullptr, 2},
      {Open, "DIR", nullptr, 5},
      {OpenWrite, "DIR", nullptr, 5},
      {OpenMode3, "FILE.TXT", nullptr, 12},
      {Create, "DIR", nullptr, 5},
      {Create, "NODIR\\NEW.TXT", nullptr, 3},
      {Create, "NEW*.TXT", nullptr, 2},
      {Create, "B:NEW.TXT", nullptr, 15},
      {Delete, "MISSING.TXT", nullptr, 2},
      {Delete, "NODIR\\MISSING.TXT", nullptr, 3},
      {Delete, "DIR", nullptr, 5},
      {Delete, "*.TXT", nullptr, 2},
      {Delete, "A:FILE.TXT", nullptr, 15},
      {Rename, "MISSING.TXT", "NEW.TXT", 2},
      {Rename, "FILE.TXT", "OTHER.TXT", 5},  // never replaces
      {Rename, "FILE.TXT", "other.txt", 5},
      {Rename, "FILE.TXT", "DIR", 5},
      {Rename, "FILE.TXT", "NODIR\\X.TXT", 3},
      {Rename, "NODIR\\X.TXT", "Y.TXT", 3},
      {Rename, "FILE.TXT", "*.BAK", 2},
      {Rename, "FILE.TXT", "A:X", 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.newName ? std::string(" -> ") + c.newName : ""));
    // 0x77 is a marker that no row expects as a code. If it is still there after the call, the
    // call left the last error alone; if it has changed, the call set it.
    SetLastDosError(0x77);
    int result = 0;
    // Delete and rename return the code itself and do not touch LastDosError. Open and create
    // return -1 and put the code there.
    bool convention2 = c.operation == Delete || c.operation == Rename;
    switch (c.operation) {
      case Open:
        result = DosOpen(c.name, 0);
        break;
      case OpenWrite:
        result = DosOpen(c.name, 1);
        break;
      case OpenMode3:
        result = DosOpen(c.name, 3);
        break;
      case Create:
        result = DosCreate(c.name, 0);
        break;
      case Delete:
        result = DosDelete(c.name);
        break;
      case Rename:
        result = DosRename(c.name, c.newName);
        break;
    }
    if (convention2) {
      EXPECT_EQ(result, c.code);
      EXPECT_EQ(LastDosError(), 0x77);
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(LastDosError(), c.code);
    }
  }
  // None of the refused calls may leave a trace: no NEW.TXT made, nothing renamed, and both files
  // with their old contents.
  EXPECT_EQ(List(), (std::vector<std::string>{"dir", "file.txt", "other.txt"}));
  EXPECT_EQ(Read("file.txt"), "file");
  EXPECT_EQ(Read("other.txt"), "other");
}

TEST_F(DosTest, RenameMovesWithinAFileSystemAndRefusesAcrossThem) {
  Write("file.txt", "file");
  fs::create_directory("Sub");
  ASSERT_EQ(DosRename("FILE.TXT", "SUB\\MOVED.TXT"), 0);
  EXPECT_EQ(Read("Sub/moved.txt"), "file");

  struct stat here, there;
  // The second half needs a directory on another device. Where /dev/shm is missing or shares the
  // device of the current directory, a rename would simply succeed, so the test is skipped.
  if (stat("/dev/shm", &there) != 0 || stat(".", &here) != 0 || here.st_dev == there.st_dev) {
    GTEST_SKIP() << "no second file system at /dev/shm";
  }
  const TempDir elsewhere("dos", "/dev/shm");
  if (elsewhere.Path().empty()) GTEST_SKIP() << "no directory can be made in /dev/shm";
  const std::string other = elsewhere.Path().string();
  SetLastDosError(0x77);
  EXPECT_EQ(DosRename("SUB\\MOVED.TXT", (other + "\\moved.txt").c_str()), DosErrorNotSameDevice);
  EXPECT_EQ(LastDosError(), 0x77);
  // The refused move leaves the source in place.
  EXPECT_EQ(Read("Sub/moved.txt"), "file");
}

TEST_F(DosTest, TooManyOpenFilesIsError4) {
  Write("file.txt", "x");
  // dup returns the lowest free descriptor, so after the close this is the number the next open
  // would get.
  int lowest = dup(0);
  ASSERT_GE(lowest, 0);
  close(lowest);
  rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  rlimit low = old;
  // The limit is one above the highest number allowed. If 5 is the lowest free descriptor, a limit
  // of 5 permits 0 to 4 and the open fails with EMFILE.
  low.rlim_cur = lowest;  // the next descriptor is one too many
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  int16_t handle = DosOpen("file.txt", 0);
  uint8_t error = LastDosError();
  // The results are already saved, so the limit can go back up before any expectation runs; a
  // failed one then reports with the normal limit in force.
  setrlimit(RLIMIT_NOFILE, &old);
  EXPECT_EQ(handle, -1);
  EXPECT_EQ(error, DosErrorTooManyOpenFiles);
}

// --- Handles -----------------------------------------------------------------

TEST_F(DosTest, SeekMovesFromEachOriginAndRefusesWhatDosCannotHold) {
  // Ten bytes, so the end is position 10: -1 from origin 2 gives 9. A position past the end, such
  // as 20, is allowed.
  Write("digits.txt", "0123456789");
  int16_t handle = DosOpen("DIGITS.TXT", 0);
  ASSERT_GE(handle, 0);
  struct Case {
    int32_t offset;
    int16_t origin;
    int32_t position;  // -1: refused with the error, the position stays at 5
    uint8_t error;
  } cases[] = {
      {4, 0, 4, 0},
      {0, 1, 5, 0},
      {-2, 1, 3, 0},
      {0, 2, 10, 0},
      {-1, 2, 9, 0},
      {20, 0, 20, 0},
      {4, 0x100, 4, 0},  // only the origin's low
                         // byte counts
      {0, 3, -1, 1},
      {0, -1, -1, 1},
      {-1, 0, -1, 25},
      {-6, 1, -1, 25},
      {INT32_MAX, 1, -1, 25},
      {INT32_MAX, 2, -1, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + " from " + std::to_string(c.origin));
    // Every row starts from 5, which the rows with origin 1 count on: -2 gives 3, while -6 would
    // give -1 and INT32_MAX would pass the largest 32-bit position, so both are refused with 25.
    ASSERT_EQ(DosSeek(handle, 5, 0), 5);
    SetLastDosError(0);
    EXPECT_EQ(DosSeek(handle, c.offset, c.origin), c.position);
    EXPECT_EQ(LastDosError(), c.error);
    if (c.position < 0) {
      // A seek of 0 from the current position reports it without moving, which shows that the
      // refused seek changed nothing.
      EXPECT_EQ(DosSeek(handle, 0, 1), 5);
    }
  }
  EXPECT_EQ(DosClose(handle), 0);
}

TEST_F(DosTest, BadHandlesGiveError6) {
  Write("file.txt", "x");
  int16_t writeOnly = DosOpen("FILE.TXT", 1);
  ASSERT_GE(writeOnly, 0);
  int16_t closed = DosOpen("FILE.TXT", 0);
  ASSERT_GE(closed, 0);
  // The handle's number is free after this. Nothing in the loop may open a file, or the number
  // could become valid again and the row would test something else.
  ASSERT_EQ(DosClose(closed), 0);
  char byte;
  for (int16_t handle : {int16_t(-1), int16_t(-200), int16_t(999), closed}) {
    SCOPED_TRACE(handle);
    SetLastDosError(0);
    int32_t position = DosSeek(handle, 0, 0);
    // The failure value must fill all 32 bits; a 16-bit -1 widened without its sign would be
    // 0x0000FFFF, which is a valid position.
    EXPECT_EQ(static_cast<uint32_t>(position), 0xFFFFFFFFu);
    EXPECT_EQ(LastDosError(), DosErrorInvalidHandle);
    SetLastDosError(0);
    EXPECT_EQ(DosRead(handle, &byte, 1), -1);
    EXPECT_EQ(LastDosError(), DosErrorInvalidHandle);
    SetLastDosError(0);
    EXPECT_EQ(DosWrite(handle, "x", 1), -1);
    EXPECT_EQ(LastDosError(), DosErrorInvalidHandle);
    SetLastDosError(0);
    // A write of no bytes sets the end of the file, so it takes a path of its own and has to
    // refuse a bad handle there as well.
    EXPECT_EQ(DosWrite(handle, "x", 0), -1);
    EXPECT_EQ(LastDosError(), DosErrorInvalidHandle);
    SetLastDosError(0);
    EXPECT_EQ(DosClose(handle), -1);
    EXPECT_EQ(LastDosError(), DosErrorInvalidHandle);
  }
  SetLastDosError(0);
  // The handle is open, but not for reading; this gives the same code as a handle that does not
  // exist.
  EXPECT_EQ(DosRead(writeOnly, &byte, 1), -1);
  EXPECT_EQ(LastDosError(), DosErrorInvalidHandle);
  EXPECT_EQ(DosClose(writeOnly), 0);
}

TEST_F(DosTest, CountsAreCutSoThatNoneReadsAsMinusOne) {
  std::vector<char> buffer(0x10000, 'x');
  int16_t handle = DosCreate("BIG.DAT", 0);
  ASSERT_GE(handle, 0);
  // Counts go in as 16 bits unsigned but come back signed. An uncut 0xFFFF would read as -1, the
  // failure value, and 0x8000 as -32768, so each call moves at most 0x7FFF bytes and the caller
  // has to look at the count.
  EXPECT_EQ(DosWrite(handle, buffer.data(), 0xFFFF), 0x7FFF);
  EXPECT_EQ(DosWrite(handle, buffer.data(), 0x8000), 0x7FFF);
  ASSERT_EQ(DosSeek(handle, 0, 0), 0);
  EXPECT_EQ(DosRead(handle, buffer.data(), 0xFFFF), 0x7FFF);
  EXPECT_EQ(DosRead(handle, buffer.data(), 0xFFFF), 0x7FFF);
  EXPECT_EQ(DosRead(handle, buffer.data(), 0xFFFF), 0);  // end of file
  EXPECT_EQ(DosClose(handle), 0);
  EXPECT_EQ(fs::file_size("big.dat"), 2u * 0x7FFF);
}

TEST_F(DosTest, WriteOfNothingSetsTheEndOfFile) {
  int16_t handle = DosCreate("CUT.TXT", 0);
  ASSERT_GE(handle, 0);
  ASSERT_EQ(DosWrite(handle, "0123456789", 10), 10);
  // Ten bytes are written and the position put back to 4, so the empty write must cut the file
  // there: the end moves from 10 to 4 and "0123" is left.
  ASSERT_EQ(DosSeek(handle, 4, 0), 4);
  EXPECT_EQ(DosWrite(handle, "", 0), 0);
  EXPECT_EQ(DosSeek(handle, 0, 2), 4);
  EXPECT_EQ(DosClose(handle), 0);
  EXPECT_EQ(Read("cut.txt"), "0123");
}

TEST_F(DosTest, AFullDiskGivesTheShortCountNotAnError) {
  // Writes to this Linux device fail with ENOSPC. The layer must turn that into a count of 0 with
  // no error set, so the caller learns of a full disk by comparing counts.
  int16_t full = DosOpen("/dev/full", 1);
  ASSERT_GE(full, 0);
  SetLastDosError(0);
  EXPECT_EQ(DosWrite(full, "abc", 3), 0);
  EXPECT_EQ(LastDosError(), 0);
  DosClose(full);

  // A file size limit stops the write part way.
  int16_t handle = DosCreate("LIMITED.TXT", 0);
  ASSERT_GE(handle, 0);
  rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit limit = old;
  limit.rlim_cur = 10;
  // Writing past the size limit raises SIGXFSZ, whose default action ends the process. Ignored, it
  // lets the write fail with an error code instead.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  std::string text(100, 'x');
  // With a limit of 10, the first write of 100 bytes stores 10 and the second finds no room and
  // stores 0.
  int16_t first = DosWrite(handle, text.data(), 100);
  int16_t second = DosWrite(handle, text.data(), 100);
  // The limit covers every file the process writes, so it is lifted, and the signal handler put
  // back, before anything is checked or reported.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(first, 10);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(LastDosError(), 0);
  EXPECT_EQ(DosClose(handle), 0);
  EXPECT_EQ(fs::file_size("limited.txt"), 10u);
}

TEST_F(DosTest, ClosingAWrittenPipeSucceeds) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // The pipe's descriptor is passed straight in as a handle, so the two share one numbering here.
  EXPECT_EQ(DosWrite(static_cast<int16_t>(ends[1]), "x", 1), 1);
  EXPECT_EQ(DosClose(static_cast<int16_t>(ends[1])), 0);  // nothing there to commit
  char byte = 0;
  EXPECT_EQ(read(ends[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'x');
  close(ends[0]);
}

// --- Find first and next -------------------------------------------------------

class DosFindTest : public DosTest {
 protected:
  void SetUp() override {
    // The base set-up must run first: it makes the temporary directory current, and the files
    // below have relative names. They mix names that fit eight and three characters, abcdefgh.ijk
    // exactly, with names that wildcards must pass over, such as abcdefghi.txt, ab.cdef and
    // .hidden.
    DosTest::SetUp();
    for (const char* name :
         {"readme", "notes.txt", "Notes2.TXT", "a.b", "longfilename.txt", "two.dots.txt", ".hidden",
          "UPPER.C", "caf\xc3\xa9.txt", "x y.txt", "abcdefgh.ijk", "abcdefghi.txt", "ab.cdef",
          "trail.", "plus+.txt", "sub/inner.txt", "dir.txt/inside.txt"}) {
      Write(name, name);
    }
    // A link to a file counts as a file and shows up as LINK.TXT. The next one points at nothing,
    // so it is left out of wildcard results and gives error 2 when named.
    fs::create_symlink("notes.txt", "link.txt");
    fs::create_symlink("nowhere", "dangle.txt");
  }

  // Every name a search gives, and the code that ended it.
  static std::vector<std::string> Names(const char* pattern, int* firstCode) {
    std::vector<std::string> names;
    FindData area;
    *firstCode = DosFindFirst(pattern, &area, 0);
    // The loop steps on with a code of its own, so *firstCode keeps the result of DosFindFirst for
    // the caller to check.
    for (int code = *firstCode; code == 0; code = DosFindNext(&area)) {
      names.push_back(FindName(area));
      // Far more names than the directory holds: a search that never ends then fails the
      // comparison instead of hanging the test.
      if (names.size() > 100) break;
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(DosFindTest, PatternsMatchNameAndExtensionFieldsOfValidDosNames) {
  using NameList = std::vector<std::string>;
  // The code depends on the kind of pattern: a wildcard that matches nothing gives 18, an exact
  // name that is not there gives 2, and a missing directory gives 3 for both. Names come back in
  // upper case, whatever the case of the pattern or the host.
  struct Case {
    const char* pattern;
    int code;
    NameList names;
  } cases[] = {
      {"*.*",
       0,
       {"A.B", "ABCDEFGH.IJK", "LINK.TXT", "NOTES.TXT", "NOTES2.TXT", "README", "UPPER.C"}},
      {"*.TXT", 0, {"LINK.TXT", "NOTES.TXT", "NOTES2.TXT"}},
      {"*.txt", 0, {"LINK.TXT", "NOTES.TXT", "NOTES2.TXT"}},
      {"*", 0, {"README"}},  // the extension field stays blank
      {"N*.T?T", 0, {"NOTES.TXT", "NOTES2.TXT"}},
      {"NOTES?.TXT", 0, {"NOTES.TXT", "NOTES2.TXT"}},  // '?' matches the blank too
      {"?.B", 0, {"A.B"}},
      {"*.c", 0, {"UPPER.C"}},
      {"ABCDEFGH*.IJ?", 0, {"ABCDEFGH.IJK"}},
      {"NO*XYZ.TXT", 0, {"NOTES.TXT", "NOTES2.TXT"}},  // after '*' the field is done
      {"SUB\\*.*", 0, {"INNER.TXT"}},
      {"sub/*.TXT", 0, {"INNER.TXT"}},
      {"*.XYZ", 18, {}},
      {"NOTES.TXT", 0, {"NOTES.TXT"}},
      {"longfilename.txt", 0, {"LONGFILENAME"}},  // named exactly, cut to 12
      {"LONGFILENAME.TXT", 0, {"LONGFILENAME"}},
      {"TWO.DOTS.TXT", 0, {"TWO.DOTS.TXT"}},
      {"CAF\xc3\xa9.TXT", 0, {"CAF\xc3\xa9.TXT"}},
      {".HIDDEN", 0, {".HIDDEN"}},  // hidden from wildcards, not from its own name
      {"SUB\\INNER.TXT", 0, {"INNER.TXT"}},
      {"DIR.TXT", 2, {}},  // a directory is no file
      {"DANGLE.TXT", 2, {}},
      {"MISSING.TXT", 2, {}},
      {"NODIR\\X.TXT", 3, {}},
      {"NODIR\\*.*", 3, {}},
      {"*\\X.TXT", 3, {}},
      {"A:*.*", 15, {}},
      {"A:NOTES.TXT", 15, {}},
  };
  for (const Case& c : cases) {
    int code = -1;
    EXPECT_EQ(Names(c.pattern, &code), c.names) << c.pattern;
    EXPECT_EQ(code, c.code) << c.pattern;
  }
}

// Under utf-8 a host name that is UTF-8 with CP437 forms is seen by those
// characters, in upper case, and is 8.3 by its characters, not its bytes;
// other host names stay out of wildcard searches.
TEST_F(DosFindTest, Utf8NamesAreSeenByTheirCp437Characters) {
  SetFileEncoding(FileEncoding::Utf8);
  for (const char* name :
       {"na\xC3\xAFvet\xC3\xA9s.txt", "\xE2\x82\xAC.txt", "caf\xE9.lat", "\xCF\x83.c"}) {
    // The first name has ten bytes before its dot but eight characters, so it fits and appears as
    // NA\x8BVET\x90S.TXT. The second has no CP437 form and the third is not UTF-8, so neither
    // shows under *.*, and *.LAT ends with 18.
    Write(name, name);
  }
  using NameList = std::vector<std::string>;
  struct Case {
    const char* pattern;
    int code;
    NameList names;
  } cases[] = {
      {"*.*",
       0,
       {"A.B", "ABCDEFGH.IJK", "CAF\x90.TXT", "LINK.TXT", "NA\x8BVET\x90S.TXT", "NOTES.TXT",
        "NOTES2.TXT", "README", "UPPER.C", "\xE4.C"}},
      {"C*.TXT", 0, {"CAF\x90.TXT"}},
      {"caf\x82.*", 0, {"CAF\x90.TXT"}},
      {"?AF\x90.TXT", 0, {"CAF\x90.TXT"}},
      {"*.c", 0, {"UPPER.C", "\xE4.C"}},
      {"CAF\x82.TXT", 0, {"CAF\x90.TXT"}},
      {"*.LAT", 18, {}},
  };
  for (const Case& c : cases) {
    int code = -1;
    // The lists are sorted as unsigned bytes, which puts the name starting with 0xE4 after the
    // ASCII ones.
    EXPECT_EQ(Names(c.pattern, &code), c.names) << c.pattern;
    EXPECT_EQ(code, c.code) << c.pattern;
  }
}

TEST_F(DosFindTest, AreaCarriesDosTimeDateSizeAndName) {
  Write("dated.txt", std::string(1234, 'd'));
  struct tm local = {};
  local.tm_year = 2023 - 1900;
  local.tm_mon = 6;
  local.tm_mday = 15;
  local.tm_hour = 13;
  local.tm_min = 45;
  local.tm_sec = 31;
  // A value of -1 lets mktime decide whether summer time applies, so that 13:45:31 stays the local
  // time in any zone.
  local.tm_isdst = -1;
  timeval times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
  ASSERT_EQ(utimes("dated.txt", times), 0);
  Write("old.txt", "");
  local.tm_year = 1975 - 1900;
  timeval early[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
  ASSERT_EQ(utimes("old.txt", early), 0);

  FindData area;
  // Filled with a non-zero pattern first, so a byte the search leaves unwritten shows up in the
  // checks below.
  std::memset(&area, 0xEE, sizeof area);
  ASSERT_EQ(DosFindFirst("DATED.TXT", &area, 0), 0);
  EXPECT_EQ(FindAttribute(area), DosAttributeArchive);
  // Hours, minutes and half seconds packed in 5, 6 and 5 bits: 31 seconds become 15, so the odd
  // second is lost.
  EXPECT_EQ(FindTime(area), 13 << 11 | 45 << 5 | 15);
  // Years count from 1980 and months from 1, so tm_mon 6 is stored as 7.
  EXPECT_EQ(FindDate(area), (2023 - 1980) << 9 | 7 << 5 | 15);
  EXPECT_EQ(FindSize(area), 1234u);
  EXPECT_STREQ(FindName(area), "DATED.TXT");
  // DATED.TXT has nine characters; every byte from its end to the end of the 43-byte area has to
  // be zero, not the 0xEE from before.
  for (int i = FindNameOffset + 9; i < 43; ++i) EXPECT_EQ(area.bytes[i], 0) << i;
  EXPECT_EQ(DosFindNext(&area), DosErrorNoMoreFiles);

  ASSERT_EQ(DosFindFirst("OLD.TXT", &area, 0), 0);
  // The year 1975 lies before the first that the date field can hold, so the date becomes 1
  // January 1980 and the time midnight.
  EXPECT_EQ(FindDate(area), 1 << 5 | 1);  // held to DOS's first day
  EXPECT_EQ(FindTime(area), 0);
}

TEST_F(DosFindTest, SearchesKeepTheirPlaceInTheirOwnArea) {
  FindData top;
  FindData inner;
  std::vector<std::string> topNames;
  std::vector<std::string> innerNames;
  ASSERT_EQ(DosFindFirst("*.TXT", &top, 0), 0);
  topNames.push_back(FindName(top));
  ASSERT_EQ(DosFindFirst("SUB\\*.*", &inner, 0), 0);
  innerNames.push_back(FindName(inner));
  // Steps the two searches in turn. The inner one has a single file and ends at once, and that
  // must neither end the outer search nor make it skip or repeat a name.
  while (DosFindNext(&top) == 0) {
    topNames.push_back(FindName(top));
    if (DosFindNext(&inner) == 0) innerNames.push_back(FindName(inner));
  }
  std::sort(topNames.begin(), topNames.end());
  EXPECT_EQ(topNames, (std::vector<std::string>{"LINK.TXT", "NOTES.TXT", "NOTES2.TXT"}));
  EXPECT_EQ(innerNames, std::vector<std::string>{"INNER.TXT"});
  EXPECT_EQ(DosFindNext(&top), DosErrorNoMoreFiles);
  EXPECT_EQ(DosFindNext(&inner), DosErrorNoMoreFiles);

  // Areas that no search has filled, one all zero and one with a repeated byte, must read as
  // finished searches, and so must a null area.
  FindData strange;
  std::memset(&strange, 0, sizeof strange);
  EXPECT_EQ(DosFindNext(&strange), DosErrorNoMoreFiles);
  std::memset(&strange, 0x4F, sizeof strange);
  EXPECT_EQ(DosFindNext(&strange), DosErrorNoMoreFiles);
  EXPECT_EQ(DosFindNext(nullptr), DosErrorNoMoreFiles);
}

TEST_F(DosFindTest, AbandonedSearchesDoNotHoldDirectoriesOpen) {
  int before = OpenDescriptors();
  // With a null area nobody can continue the search, so nothing may stay open even though there
  // are more matches. A search without a match must not leave anything open either.
  EXPECT_EQ(DosFindFirst("*.*", nullptr, 0), 0);
  EXPECT_EQ(DosFindFirst("*.XYZ", nullptr, 0), DosErrorNoMoreFiles);
  EXPECT_EQ(OpenDescriptors(), before);

  FindData reused;
  for (int i = 0; i < 50; ++i) ASSERT_EQ(DosFindFirst("*.*", &reused, 0), 0);
  EXPECT_LE(OpenDescriptors(), before + 1);  // a new search in an area ends its old one

  // A hundred unfinished searches in separate areas may hold at most 16 descriptors, so the layer
  // has to give up older ones.
  std::vector<FindData> areas(100);
  for (FindData& area : areas) ASSERT_EQ(DosFindFirst("*.*", &area, 0), 0);
  EXPECT_LE(OpenDescriptors(), before + 16);
  // The latest search goes on to its end; one given up long ago just ends.
  int more = 0;
  while (DosFindNext(&areas.back()) == 0) ++more;
  // *.* matches seven names in this directory; DosFindFirst took one, which leaves six.
  EXPECT_EQ(more, 6);
  EXPECT_EQ(DosFindNext(&areas.front()), DosErrorNoMoreFiles);
  // The searches still under way hold descriptors until the reset closes them, which brings the
  // count back to where it began.
  ResetDosForTests();
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace orvane
