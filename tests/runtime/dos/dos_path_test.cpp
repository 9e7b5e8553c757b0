// OpenOnPath: the order of the names it tries along the DOS PATH.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "runtime/dos/dos.h"
#include "support/module_reset.h"
#include "support/temp_dir.h"

namespace orvane {
namespace {

using test::ResetEveryModule;
using test::TempDir;

namespace fs = std::filesystem;

std::vector<std::string> tried;
void RecordTry(const char* name) {
  tried.push_back(name);
}

// Runs in an empty directory of its own, with nothing on the DOS PATH unless
// a test puts it there.
class OpenOnPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEveryModule();
    if (const char* path = std::getenv("ORVANE_PATH")) savedPath_ = path;
    unsetenv("ORVANE_PATH");
    ASSERT_FALSE(root_.Path().empty());
    previous_ = fs::current_path();
    fs::current_path(root_);
    tried.clear();
    SetDosOpenTrace(RecordTry);
    SetDosSearchDirectories("", "");
  }

  void TearDown() override {
    if (savedPath_) {
      setenv("ORVANE_PATH", savedPath_->c_str(), 1);
    } else {
      unsetenv("ORVANE_PATH");
    }
    fs::current_path(previous_);
    ResetEveryModule();
  }

  static void SetPath(const char* path) {
    if (path != nullptr) {
      setenv("ORVANE_PATH", path, 1);
    } else {
      unsetenv("ORVANE_PATH");
    }
  }

  std::optional<std::string> savedPath_;
  TempDir root_{"path"};
  fs::path previous_;
};

TEST_F(OpenOnPathTest, TriesTheNameThenEachEntryInOrder) {
  using Names = std::vector<std::string>;
  std::string fits(256 - 1 - 11 - 1, 'x');  // entry, backslash, name and NUL fill the buffer
  std::string tooLong = fits + "x";
  struct Case {
    const char* path;  // ORVANE_PATH; null: unset
    const char* programDirectory;
    const char* dataDirectory;
    const char* name;
    Names names;
    uint8_t lastError;
  } cases[] = {
      {"C:\\DOS;C:\\UTIL\\",
       "",
       "",
       "SYS$MSG.DAT",
       {"SYS$MSG.DAT", "C:\\DOS\\SYS$MSG.DAT", "C:\\UTIL\\SYS$MSG.DAT"},
       15},
      {nullptr, "", "", "SYS$MSG.DAT", {"SYS$MSG.DAT"}, 2},
      {"", "", "", "SYS$MSG.DAT", {"SYS$MSG.DAT"}, 2},
      // Rooted and drive names are never searched for.
      {"C:\\DOS", "/no-such-prog", "/no-such-data", "\\X.DAT", {"\\X.DAT"}, 2},
      {"C:\\DOS", "/no-such-prog", "/no-such-data", "/X.DAT", {"/X.DAT"}, 2},
      {"C:\\DOS", "/no-such-prog", "/no-such-data", "A:X.DAT", {"A:X.DAT"}, 15},
      {";;C:\\DOS;", "", "", "X.DAT", {"X.DAT", "C:\\DOS\\X.DAT"}, 15},
      {"C:\\DOS", "", "", "LIB\\X.DAT", {"LIB\\X.DAT", "C:\\DOS\\LIB\\X.DAT"}, 15},
      {nullptr,
       "/no-such-prog",
       "/no-such-data/",
       "SYS$MSG.DAT",
       {"SYS$MSG.DAT", "/no-such-prog/SYS$MSG.DAT", "/no-such-data/SYS$MSG.DAT"},
       3},
      {"C:\\DOS",
       "/no-such-prog",
       "/no-such-data",
       "X.DAT",
       {"X.DAT", "C:\\DOS\\X.DAT", "/no-such-prog/X.DAT", "/no-such-data/X.DAT"},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path ? c.path : "(unset)") + " " + c.name);
    SetPath(c.path);
    SetDosSearchDirectories(c.programDirectory, c.dataDirectory);
    tried.clear();
    SetLastDosError(0);
    EXPECT_EQ(OpenOnPath(c.name, 0), -1);
    EXPECT_EQ(tried, c.names);
    EXPECT_EQ(LastDosError(), c.lastError);
  }

  // The 256-byte work buffer: an entry that does not fit with the name is
  // passed over; the host directories after the entries have no such limit.
  SetPath((fits + ";" + tooLong + ";C:\\UTIL").c_str());
  SetDosSearchDirectories("", tooLong.c_str());
  tried.clear();
  EXPECT_EQ(OpenOnPath("SYS$MSG.DAT", 0), -1);
  EXPECT_EQ(tried, (Names{"SYS$MSG.DAT", fits + "\\SYS$MSG.DAT", "C:\\UTIL\\SYS$MSG.DAT",
                          tooLong + "/SYS$MSG.DAT"}));
}

TEST_F(OpenOnPathTest, StopsAtTheFirstNameThatOpens) {
  fs::create_directories("lib");
  std::ofstream("lib/sys$msg.dat") << "library";
  SetPath("missing;LIB;C:\\NEVER");
  SetDosSearchDirectories("/no-such-prog", "/no-such-data");
  int16_t handle = OpenOnPath("SYS$MSG.DAT", 0);
  ASSERT_GE(handle, 0);
  char text[16] = {};
  EXPECT_EQ(DosRead(handle, text, sizeof text - 1), 7);
  EXPECT_STREQ(text, "library");
  EXPECT_EQ(DosClose(handle), 0);
  EXPECT_EQ(tried,
            (std::vector<std::string>{"SYS$MSG.DAT", "missing\\SYS$MSG.DAT", "LIB\\SYS$MSG.DAT"}));

  std::ofstream("sys$msg.dat") << "here";
  tried.clear();
  handle = OpenOnPath("SYS$MSG.DAT", 0);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(DosClose(handle), 0);
  EXPECT_EQ(tried, std::vector<std::string>{"SYS$MSG.DAT"});
}

// Only a regular file is taken: a FIFO of the name is not waited on, a
// device or a directory not read, and the search goes on to the next entry.
TEST_F(OpenOnPathTest, PassesOverWhatIsNoRegularFile) {
  struct Case {
    const char* what;
    void (*arrange)();
  } cases[] = {
      {"a FIFO", [] { ASSERT_EQ(mkfifo("sys$msg.dat", 0600), 0); }},
      {"a symlink to a FIFO",
       [] {
         ASSERT_EQ(mkfifo("fifo", 0600), 0);
         fs::create_symlink("fifo", "sys$msg.dat");
       }},
      {"a symlink to a device", [] { fs::create_symlink("/dev/zero", "sys$msg.dat"); }},
      {"a directory", [] { fs::create_directory("sys$msg.dat"); }},
  };
  fs::create_directories("lib");
  std::ofstream("lib/sys$msg.dat") << "library";
  SetPath((root_.Path().string() + "/lib").c_str());
  alarm(20);  // an open that waits on a FIFO fails the test instead of hanging it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("sys$msg.dat");
    fs::remove_all("fifo");
    ResetDosForTests();
    c.arrange();
    int16_t handle = OpenOnPath("SYS$MSG.DAT", 0);
    ASSERT_GE(handle, 0);
    char text[16] = {};
    EXPECT_EQ(DosRead(handle, text, sizeof text - 1), 7);
    EXPECT_STREQ(text, "library");
    EXPECT_EQ(DosClose(handle), 0);
  }
  alarm(0);
}

TEST_F(OpenOnPathTest, DefaultsAreTheProgramsDirectoryThenTheDataDirectory) {
  std::string program = fs::read_symlink("/proc/self/exe").parent_path().string();
  SetDosSearchDirectories(nullptr, "");
  EXPECT_EQ(OpenOnPath("NO$SUCH.DAT", 0), -1);
  EXPECT_EQ(tried, (std::vector<std::string>{"NO$SUCH.DAT", program + "/NO$SUCH.DAT"}));

  SetDosSearchDirectories("", nullptr);
  tried.clear();
  EXPECT_EQ(OpenOnPath("NO$SUCH.DAT", 0), -1);
  ASSERT_EQ(tried.size(), 2u);
  EXPECT_EQ(tried[1].rfind('/', 0), 0u) << tried[1];  // an installed, rooted directory
  EXPECT_NE(tried[1].find("/orvane/NO$SUCH.DAT"), std::string::npos) << tried[1];
}

// The program's and the data directory are host directories: longer than
// the work buffer, holding what DOS names refuse (a drive colon,
// wildcards, blanks, bytes above 0x7F), they still serve; only the name
// looked for follows DOS rules (its case folded, no wildcards).
TEST_F(OpenOnPathTest, HostDirectoriesServeWhateverTheyHold) {
  const fs::path deep =
      root_.Path() / (std::string(150, 'd') + " C:*?") / (std::string(120, 'e') + " \xc3\xa9 a:b");
  ASSERT_GT(deep.string().size(), 256u);
  fs::create_directories(deep);
  std::ofstream(deep / "sys$msg.dat") << "found";
  std::ofstream(deep / "sys$*.dat") << "a wildcard";
  for (bool asProgram : {true, false}) {
    SCOPED_TRACE(asProgram ? "program directory" : "data directory");
    SetDosSearchDirectories(asProgram ? deep.c_str() : "", asProgram ? "" : deep.c_str());
    tried.clear();
    int16_t handle = OpenOnPath("SYS$MSG.DAT", 0);
    ASSERT_GE(handle, 0) << int{LastDosError()};
    char text[8] = {};
    EXPECT_EQ(DosRead(handle, text, sizeof text - 1), 5);
    EXPECT_STREQ(text, "found");
    EXPECT_EQ(DosClose(handle), 0);
    EXPECT_EQ(tried, (std::vector<std::string>{"SYS$MSG.DAT", (deep / "SYS$MSG.DAT").string()}));

    SetLastDosError(0);
    EXPECT_EQ(OpenOnPath("SYS$*.DAT", 0), -1);
    EXPECT_EQ(LastDosError(), 2);
  }
}

}  // namespace
}  // namespace orvane
