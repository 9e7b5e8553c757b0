// What a save leaves on a Linux user's disk: a symlink stays a symlink and
// the file it points to gets the text, hard links stay one file, owner,
// group and mode stay; a temporary file left in the way is never followed
// or written through, and one that another save holds is never taken; only
// the file written takes the target's place; a name that reaches no file is
// refused; a read-only current directory, another file system, a full disk
// (also for a file written in place) and a kill before the replace lose
// nothing; and the overwrite question says when the file changed on the
// disk since it was read.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/file_as_read.h"
#include "messages/numbers.h"
#include "save_fixture.h"
#include "support/scratch_mount.h"

namespace orvane::test::files {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
constexpr const char* kVictim = "a file elsewhere\n";
constexpr const char* kChangedQuestion =
    "The file has changed on disk since it was read. Overwrite it?";

// What lstat tells of a name.
struct Facts {
  mode_t type = 0;  // 0 when there is no such name
  mode_t mode = 0;  // permission, set-user, set-group and sticky bits
  uid_t owner = 0;
  gid_t group = 0;
  nlink_t links = 0;
  ino_t inode = 0;
};

Facts FactsOf(const fs::path& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return {};
  return {info.st_mode & S_IFMT, info.st_mode & 07777u, info.st_uid,
          info.st_gid,           info.st_nlink,         info.st_ino};
}

std::string LinkOf(const fs::path& path) {
  std::error_code error;
  fs::path target = fs::read_symlink(path, error);
  return error ? "<not a link>" : target.string();
}

// The temporary files anywhere below dir, by their paths from it.
std::vector<std::string> TemporaryFiles(const fs::path& dir) {
  std::vector<std::string> found;
  std::error_code error;
  for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end;
       it.increment(error)) {
    std::string name = it->path().filename().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "edit.$$$") found.push_back(fs::relative(it->path(), dir).string());
  }
  return found;
}

// Opens path and locks it as a save in progress holds its temporary file:
// the descriptor, or -1.
int HoldAsASaveDoes(const char* path) {
  int fd = open(path, O_RDWR | O_CLOEXEC);
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fd >= 0 && fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// A text of length bytes in lines of 60 characters, none of which the
// edit window wraps.
std::string LongText(int length) {
  std::string text;
  while (static_cast<int>(text.size()) < length)
    text += text.size() % 61 == 60 ? '\n' : static_cast<char>('a' + text.size() % 26);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

void EmptyDirectory(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) RemoveTree(entry.path());
}

class SaveOnDiskTest : public SaveTest {
 protected:
  // Each case of a table from an empty directory with an empty "other".
  void StartCase() {
    world = FileWorld{};
    Reports().clear();
    EmptyDirectory(dir_);
    ResetDosForTests();
    ForgetFileRead();
    fs::create_directory("other");
    std::strcpy(text_.data(), kText);
    name_[0] = '\0';
  }
};

// Links and modes a save keeps: each case saved over with yes to the
// question (none for a name no file matches), and afterwards the bytes and
// metadata on the disk, and no temporary file left anywhere.
TEST_F(SaveOnDiskTest, LinksAndModesStayAsTheUserMadeThem) {
  struct Case {
    const char* what;
    void (*arrange)();
    const char* keys;
    void (*check)();
  } cases[] = {
      {"a symlink to a file beside it",
       [] {
         Write("real.txt", kOld);
         fs::create_symlink("real.txt", "link.txt");
       },
       "link.txt[Ret]|y[Ret]",
       [] {
         EXPECT_EQ(LinkOf("link.txt"), "real.txt");
         EXPECT_EQ(Contents("real.txt"), kOnDisk);
       }},
      {"a symlink to a file in another directory",
       [] {
         Write("other/real.txt", kOld);
         fs::create_symlink("other/real.txt", "link.txt");
       },
       "link.txt[Ret]|y[Ret]",
       [] {
         EXPECT_EQ(LinkOf("link.txt"), "other/real.txt");
         EXPECT_EQ(Contents("other/real.txt"), kOnDisk);
       }},
      {"a chain of symlinks, one absolute and one relative to its own directory",
       [] {
         Write("other/real.txt", kOld);
         fs::create_symlink("real.txt", "other/second");
         fs::create_symlink(fs::absolute("other/second"), "link.txt");
       },
       "link.txt[Ret]|y[Ret]",
       [] {
         EXPECT_EQ(FactsOf("link.txt").type, S_IFLNK);
         EXPECT_EQ(LinkOf("other/second"), "real.txt");
         EXPECT_EQ(Contents("other/real.txt"), kOnDisk);
       }},
      {"a dangling symlink: the file it names is made",
       [] { fs::create_symlink("other/made.txt", "link.txt"); }, "link.txt[Ret]",
       [] {
         EXPECT_EQ(LinkOf("link.txt"), "other/made.txt");
         EXPECT_EQ(Contents("other/made.txt"), kOnDisk);
       }},
      {"a file with a second hard link",
       [] {
         Write("old.txt", kOld);
         fs::create_hard_link("old.txt", "other/twin.txt");
       },
       "old.txt[Ret]|y[Ret]",
       [] {
         EXPECT_EQ(Contents("old.txt"), kOnDisk);
         EXPECT_EQ(Contents("other/twin.txt"), kOnDisk);
         EXPECT_EQ(FactsOf("old.txt").inode, FactsOf("other/twin.txt").inode);
         EXPECT_EQ(FactsOf("old.txt").links, 2u);
       }},
      {"a symlink to a file with a second hard link",
       [] {
         Write("other/real.txt", kOld);
         fs::create_hard_link("other/real.txt", "twin.txt");
         fs::create_symlink("other/real.txt", "link.txt");
       },
       "link.txt[Ret]|y[Ret]",
       [] {
         EXPECT_EQ(LinkOf("link.txt"), "other/real.txt");
         EXPECT_EQ(Contents("twin.txt"), kOnDisk);
         EXPECT_EQ(FactsOf("twin.txt").inode, FactsOf("other/real.txt").inode);
       }},
      {"mode 0600",
       [] {
         Write("old.txt", kOld);
         chmod("old.txt", 0600);
       },
       "old.txt[Ret]|y[Ret]",
       [] {
         EXPECT_EQ(FactsOf("old.txt").mode, 0600u);
         EXPECT_EQ(Contents("old.txt"), kOnDisk);
       }},
      {"set-user and set-group bits, the owner kept",
       [] {
         Write("old.txt", kOld);
         chmod("old.txt", 06755);
       },
       "old.txt[Ret]|y[Ret]",
       [] {
         EXPECT_EQ(FactsOf("old.txt").mode, 06755u);
         EXPECT_EQ(Contents("old.txt"), kOnDisk);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartCase();
    c.arrange();
    EXPECT_EQ(Save(c.keys), 0);
    EXPECT_EQ(Reports(), std::vector<Report>{});
    c.check();
    EXPECT_EQ(TemporaryFiles(dir_), std::vector<std::string>{});
    EXPECT_EQ(Text(), kText);
  }
}

// Owners and groups of other users, as root gives them: kept by the
// replace, with the set-user and set-group bits.
TEST_F(SaveOnDiskTest, OwnersAndGroupsOfOtherUsersStay) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to nobody:nogroup";
  struct Case {
    const char* what;
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool symlinked;  // saved through a symlink in the current directory
  } cases[] = {
      {"nobody:nogroup, 0640", kNobody, kNogroup, 0640, false},
      {"nobody:nogroup, set-user and set-group bits", kNobody, kNogroup, 06750, false},
      {"root:nogroup, set-group bit", 0, kNogroup, 02770, false},
      {"nobody:nogroup through a symlink", kNobody, kNogroup, 0644, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartCase();
    const char* file = c.symlinked ? "other/old.txt" : "old.txt";
    Write(file, kOld);
    ASSERT_EQ(chown(file, c.owner, c.group), 0);
    ASSERT_EQ(chmod(file, c.mode), 0);
    if (c.symlinked) fs::create_symlink(file, "old.txt");
    EXPECT_EQ(Save("old.txt[Ret]|y[Ret]"), 0);
    EXPECT_EQ(Reports(), std::vector<Report>{});
    Facts after = FactsOf(file);
    EXPECT_EQ(after.owner, c.owner);
    EXPECT_EQ(after.group, c.group);
    EXPECT_EQ(after.mode, c.mode);
    EXPECT_EQ(Contents(file), kOnDisk);
    if (c.symlinked) {
      EXPECT_EQ(LinkOf("old.txt"), file);
    }
    EXPECT_EQ(TemporaryFiles(dir_), std::vector<std::string>{});
  }
}

// A user who cannot give a file its owner back (here nobody, saving over
// root's file that all may write) writes the text into the file itself:
// the same file, its owner, group and mode as they were.
TEST_F(SaveOnDiskTest, AFileWhoseOwnerCannotBeKeptIsWrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to save as another user (nobody)";
  Write("old.txt", kOld);
  ASSERT_EQ(chown("old.txt", 0, 0), 0);
  ASSERT_EQ(chmod("old.txt", 0666), 0);
  ASSERT_EQ(chmod(dir_.Path().c_str(), 0777), 0);  // nobody may make the temporary file here
  const Facts before = FactsOf("old.txt");
  std::strcpy(name_, "OLD.TXT");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(kNogroup) != 0 || setuid(kNobody) != 0) _exit(2);
    int16_t result = Save("[Ret]|y[Ret]");
    _exit(result == 0 && Reports().empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const Facts after = FactsOf("old.txt");
  EXPECT_EQ(after.inode, before.inode);
  EXPECT_EQ(after.owner, 0u);
  EXPECT_EQ(after.group, 0u);
  EXPECT_EQ(after.mode, 0666u);
  EXPECT_EQ(Contents("old.txt"), kOnDisk);
  EXPECT_EQ(TemporaryFiles(dir_), std::vector<std::string>{});
}

// A temporary file left in the target's directory is replaced only when it
// is a plain file; anything else is reported with the creation error and
// left as it was, and so is whatever it leads to, and the old file.
TEST_F(SaveOnDiskTest, ALeftoverTemporaryFileIsReplacedOnlyWhenItIsAPlainFile) {
  const std::vector<Report> refused = {{'E', ErrorFileNotCreated, 5, 2, {"EDIT.$$$"}}};
  struct Case {
    const char* what;
    void (*arrange)();
    const char* keys;
    bool saves;
    void (*check)();  // the leftover and what it leads to, afterwards
  } cases[] = {
      {"a symlink to a file elsewhere",
       [] {
         Write("other/victim.txt", kVictim);
         fs::create_symlink("other/victim.txt", "EDIT.$$$");
       },
       "old.txt[Ret]|y[Ret]", false,
       [] {
         EXPECT_EQ(LinkOf("EDIT.$$$"), "other/victim.txt");
         EXPECT_EQ(Contents("other/victim.txt"), kVictim);
       }},
      {"a dangling symlink", [] { fs::create_symlink("other/none.txt", "edit.$$$"); },
       "old.txt[Ret]|y[Ret]", false,
       [] {
         EXPECT_EQ(LinkOf("edit.$$$"), "other/none.txt");
         EXPECT_FALSE(fs::exists("other/none.txt"));
       }},
      {"a symlink to /dev/null", [] { fs::create_symlink("/dev/null", "edit.$$$"); },
       "old.txt[Ret]|y[Ret]", false, [] { EXPECT_EQ(LinkOf("edit.$$$"), "/dev/null"); }},
      {"a symlink to /dev/full", [] { fs::create_symlink("/dev/full", "edit.$$$"); },
       "old.txt[Ret]|y[Ret]", false, [] { EXPECT_EQ(LinkOf("edit.$$$"), "/dev/full"); }},
      {"a hard link to a file elsewhere",
       [] {
         Write("other/victim.txt", kVictim);
         fs::create_hard_link("other/victim.txt", "edit.$$$");
       },
       "old.txt[Ret]|y[Ret]", false,
       [] {
         EXPECT_EQ(Contents("other/victim.txt"), kVictim);
         EXPECT_EQ(FactsOf("other/victim.txt").links, 2u);
       }},
      {"a FIFO", [] { ASSERT_EQ(mkfifo("edit.$$$", 0600), 0); }, "old.txt[Ret]|y[Ret]", false,
       [] { EXPECT_EQ(FactsOf("edit.$$$").type, S_IFIFO); }},
      {"a read-only file",
       [] {
         Write("edit.$$$", "left");
         chmod("edit.$$$", 0444);
       },
       "old.txt[Ret]|y[Ret]", false, [] { EXPECT_EQ(Contents("edit.$$$"), "left"); }},
      {"a plain file from an earlier save", [] { Write("edit.$$$", "left"); },
       "old.txt[Ret]|y[Ret]", true, [] { EXPECT_FALSE(fs::exists("edit.$$$")); }},
      {"a plain file in capitals", [] { Write("EDIT.$$$", "left"); }, "old.txt[Ret]|y[Ret]", true,
       [] { EXPECT_FALSE(fs::exists("EDIT.$$$")); }},
      {"a symlink in the current directory, the target elsewhere",
       [] {
         Write("other/victim.txt", kVictim);
         fs::create_symlink("other/victim.txt", "EDIT.$$$");
         Write("other/old.txt", kOld);
       },
       "other/old.txt[Ret]|y[Ret]", true,
       [] {
         EXPECT_EQ(LinkOf("EDIT.$$$"), "other/victim.txt");
         EXPECT_EQ(Contents("other/victim.txt"), kVictim);
         EXPECT_EQ(Contents("other/old.txt"), kOnDisk);
         EXPECT_FALSE(fs::exists("other/edit.$$$"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartCase();
    Write("old.txt", kOld);
    c.arrange();
    EXPECT_EQ(Save(c.keys), c.saves ? 0 : -1);
    EXPECT_EQ(Reports(), c.saves ? std::vector<Report>{} : refused);
    if (!c.saves || std::strchr(c.keys, '/') != nullptr) {
      EXPECT_EQ(Contents("old.txt"), kOld);
    } else {
      EXPECT_EQ(Contents("old.txt"), kOnDisk);
    }
    EXPECT_EQ(Text(), kText);
    c.check();
  }
}

// A read-only current directory (even for root: a read-only file system)
// does not stop a save to a writable directory elsewhere; a save into it
// is refused with nothing lost.
TEST_F(SaveOnDiskTest, AReadOnlyCurrentDirectoryStopsOnlyASaveIntoIt) {
  ScratchMount readOnlyMount("ro");
  std::optional<TempDir> readOnlyDir;
  fs::path readOnly = readOnlyMount.Path();
  if (readOnly.empty() && geteuid() != 0) {
    readOnlyDir.emplace("ro");
    readOnly = readOnlyDir->Path();
    if (!readOnly.empty()) chmod(readOnly.c_str(), 0555);
  }
  if (readOnly.empty()) GTEST_SKIP() << "no directory read-only for root: " << readOnlyMount.Why();
  Write("old.txt", kOld);
  const std::string target = (dir_ / "OLD.TXT").string();
  if (target.size() > FileNameLength) GTEST_SKIP() << "the scratch path is longer than a name";
  fs::current_path(readOnly);

  std::strcpy(name_, target.c_str());
  EXPECT_EQ(Save("[Ret]|y[Ret]"), 0);
  EXPECT_EQ(Reports(), std::vector<Report>{});
  EXPECT_EQ(Contents(dir_ / "old.txt"), kOnDisk);
  EXPECT_EQ(TemporaryFiles(dir_), std::vector<std::string>{});

  std::strcpy(name_, "NEW.TXT");
  EXPECT_EQ(Save("[Ret]"), -1);
  EXPECT_EQ(Reports(), (std::vector<Report>{{'E', ErrorFileNotCreated, 5, 2, {"EDIT.$$$"}}}));
  EXPECT_TRUE(fs::is_empty(readOnly));
  EXPECT_EQ(Text(), kText);
  fs::current_path(dir_);
}

// A target on another file system than the current directory is replaced
// there, its temporary file beside it.
TEST_F(SaveOnDiskTest, ATargetOnAnotherFileSystemIsReplacedThere) {
  ScratchMount mount;
  std::optional<TempDir> shared;
  fs::path other = mount.Path();
  if (other.empty()) {
    shared.emplace("save", "/dev/shm");
    other = shared->Path();
  }
  struct stat here {};
  struct stat there {};
  if (other.empty() || stat(".", &here) != 0 || stat(other.c_str(), &there) != 0 ||
      here.st_dev == there.st_dev) {
    GTEST_SKIP() << "no second file system: " << mount.Why() << "; /dev/shm is none either";
  }
  Write(other / "old.txt", kOld);
  const std::string target = (other / "OLD.TXT").string();
  if (target.size() > FileNameLength) GTEST_SKIP() << "the scratch path is longer than a name";
  std::strcpy(name_, target.c_str());
  EXPECT_EQ(Save("[Ret]|y[Ret]"), 0);
  EXPECT_EQ(Reports(), std::vector<Report>{});
  EXPECT_EQ(Contents(other / "old.txt"), kOnDisk);
  EXPECT_EQ(TemporaryFiles(other), std::vector<std::string>{});
  EXPECT_EQ(TemporaryFiles(dir_), std::vector<std::string>{});
}

// A disk with no room left: the write comes short, and the old file is
// whole under its name.
TEST_F(SaveOnDiskTest, AFullDiskLeavesTheOldFileWhole) {
  ScratchMount full("size=4k");
  if (full.Path().empty()) GTEST_SKIP() << "no small file system to fill: " << full.Why();
  fs::current_path(full.Path());
  Write("old.txt", kOld);  // takes the file system's one page
  EXPECT_EQ(Save("old.txt[Ret]|y[Ret]"), -1);
  EXPECT_EQ(Reports(),
            (std::vector<Report>{
                {'E', ErrorFileNotWritten, 0, 2, {"EDIT.$$$", std::to_string(kOnDiskLength)}}}));
  EXPECT_EQ(Contents("old.txt"), kOld);
  EXPECT_EQ(Text(), kText);
  fs::current_path(dir_);
}

// Killed once the temporary file is committed and before it replaces the
// old file, a save leaves the old file whole under its name and the new
// text in the temporary file, which the next save replaces.
TEST_F(SaveOnDiskTest, AKillBeforeTheReplaceLeavesTheOldFileUnderItsName) {
  static const DosFaultHook killer = {[](DosCall call, const char*, int16_t) {
                                        if (call == DosCall::Replace) raise(SIGKILL);
                                        return DosFaultAction{};
                                      },
                                      nullptr};
  Write("old.txt", kOld);
  std::strcpy(name_, "OLD.TXT");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    SetDosFaultHook(&killer);
    Save("[Ret]|y[Ret]");
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_EQ(Contents("old.txt"), kOld);
  EXPECT_EQ(Contents("edit.$$$"), kOnDisk);

  EXPECT_EQ(Save("[Ret]|y[Ret]"), 0);
  EXPECT_EQ(Contents("old.txt"), kOnDisk);
  EXPECT_EQ(TemporaryFiles(dir_), std::vector<std::string>{});
}

// The overwrite question says so when the file read has changed on the
// disk since: another size, another time of change, another file under its
// name, also when reached through a symlink. A file that is not the one
// read, or the one read as it was, gets the plain question.
TEST_F(SaveOnDiskTest, TheOverwriteQuestionSaysWhenTheFileReadHasChanged) {
  struct Case {
    const char* what;
    void (*change)();
    const char* saveTo;
    bool changed;
    const char* file;  // that the text goes to
  } cases[] = {
      {"nothing changed", [] {}, "OLD.TXT", false, "old.txt"},
      {"text added", [] { Write("old.txt", std::string(kOld) + "more\r\n"); }, "OLD.TXT", true,
       "old.txt"},
      {"the same size, another time",
       [] {
         const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
         utimensat(AT_FDCWD, "old.txt", times, 0);
       },
       "OLD.TXT", true, "old.txt"},
      {"another file under its name",
       [] {
         Write("fresh.txt", kOld);
         fs::rename("fresh.txt", "old.txt");
       },
       "OLD.TXT", true, "old.txt"},
      {"changed, and reached through a symlink",
       [] {
         Write("old.txt", "new");
         fs::create_symlink("old.txt", "link.txt");
       },
       "LINK.TXT", true, "old.txt"},
      {"another file, changed since the text was read", [] { Write("other.txt", "changed"); },
       "OTHER.TXT", false, "other.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartCase();
    Write("old.txt", kOld);
    Write("other.txt", kOld);
    Type("old.txt[Ret]");
    ASSERT_EQ(LoadFile(name_, text_.data()), 0);
    std::strcpy(text_.data(), kText);
    c.change();
    world = FileWorld{};
    std::strcpy(name_, c.saveTo);
    EXPECT_EQ(Save("[Ret]|[F1]y[Ret]"), 0);
    ASSERT_EQ(world.sights.size(), 1u);
    EXPECT_EQ(world.sights[0].topic, TopicOverwrite);
    EXPECT_TRUE(world.sights[0].Shows(c.changed ? kChangedQuestion : "Overwrite existing file?"));
    // The text read from old.txt keeps that file's CR LF ends.
    EXPECT_EQ(Contents(c.file), "first line\r\nsecond line\r\n");
    EXPECT_EQ(Reports(), std::vector<Report>{});
  }
}

// A temporary file that another save holds is its own: this save is refused
// with a report that says so, and leaves it and the target as they were;
// once the other save lets it go, it is a leftover that the next save takes.
TEST_F(SaveOnDiskTest, ATemporaryFileThatAnotherSaveHoldsIsNeverTaken) {
  Write("old.txt", kOld);
  Write("edit.$$$", "another save's text");
  const ino_t theirs = FactsOf("edit.$$$").inode;
  int held = HoldAsASaveDoes("edit.$$$");
  ASSERT_GE(held, 0) << std::strerror(errno);
  std::strcpy(name_, "OLD.TXT");
  EXPECT_EQ(Save("[Ret]|y[Ret]"), -1);
  EXPECT_EQ(Reports(), (std::vector<Report>{{'E', ErrorFileNotCreated, 32, 2, {"EDIT.$$$"}}}));
  EXPECT_EQ(Contents("old.txt"), kOld);
  EXPECT_EQ(Contents("edit.$$$"), "another save's text");
  EXPECT_EQ(FactsOf("edit.$$$").inode, theirs);
  EXPECT_EQ(Text(), kText);

  close(held);
  Reports().clear();
  EXPECT_EQ(Save("[Ret]|y[Ret]"), 0);
  EXPECT_EQ(Reports(), std::vector<Report>{});
  EXPECT_EQ(Contents("old.txt"), kOnDisk);
  EXPECT_EQ(TemporaryFiles(dir_), std::vector<std::string>{});
}

// Only the file written takes the target's place: another file put under
// the temporary file's name after it was written (by a program that does
// not ask for the lock) is not moved, and the save says so.
TEST_F(SaveOnDiskTest, OnlyTheFileWrittenTakesTheTargetsPlace) {
  static const DosFaultHook swapper = {[](DosCall call, const char*, int16_t) {
                                         if (call == DosCall::Replace) {
                                           Write("stranger", "a stranger's text");
                                           fs::rename("stranger", "edit.$$$");
                                         }
                                         return DosFaultAction{};
                                       },
                                       nullptr};
  Write("old.txt", kOld);
  std::strcpy(name_, "OLD.TXT");
  SetDosFaultHook(&swapper);
  EXPECT_EQ(Save("[Ret]|y[Ret]"), -1);
  SetDosFaultHook(nullptr);
  EXPECT_EQ(Reports(),
            (std::vector<Report>{{'E', ErrorFileNotRenamed, 32, 2, {"EDIT.$$$", "OLD.TXT"}}}));
  EXPECT_EQ(Contents("old.txt"), kOld);
  EXPECT_EQ(Contents("edit.$$$"), "a stranger's text");
  EXPECT_EQ(Text(), kText);
}

// Two editors saving a.txt and b.txt in one directory at the same moment,
// each answering the overwrite question, round after round: each file gets
// its own editor's text, or that editor is told that the other's save holds
// the temporary file and its file is left as it was; no text is lost or
// goes to the other file, and no temporary file is left.
TEST_F(SaveOnDiskTest, TwoSavesInOneDirectoryAtOnceKeepEachTextToItsFile) {
  constexpr int kRounds = 100;
  enum Outcome { Saved, InUse, Other, Outcomes };
  struct Editor {
    const char* name;
    const char* file;
    const char* text;
    const char* old;
  } editors[] = {{"A.TXT", "a.txt", "the text of a\n", "a as it was\n"},
                 {"B.TXT", "b.txt", "the text of b\n", "b as it was\n"}};
  int outcomes[Outcomes] = {};
  int losses = 0, swaps = 0, leftovers = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (const Editor& e : editors) Write(e.file, e.old);
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    pid_t pids[2];
    for (int i = 0; i < 2; ++i) {
      pids[i] = fork();
      ASSERT_GE(pids[i], 0);
      if (pids[i] == 0) {
        // A library file of its own: the parent's shares its position.
        CloseMessageLibrary();
        if (OpenMessageLibrary() != 0) _exit(Other);
        close(gate[1]);
        char byte;
        if (read(gate[0], &byte, 1) != 0) _exit(Other);  // both start when the gate opens
        std::strcpy(text_.data(), editors[i].text);
        std::strcpy(name_, editors[i].name);
        Reports().clear();
        int16_t result = Save("[Ret]|y[Ret]");
        const std::vector<Report> inUse = {{'E', ErrorFileNotCreated, 32, 2, {"EDIT.$$$"}}};
        if (result == 0 && Reports().empty()) _exit(Saved);
        _exit(result == -1 && Reports() == inUse ? InUse : Other);
      }
    }
    close(gate[0]);
    close(gate[1]);
    for (int i = 0; i < 2; ++i) {
      int status = 0;
      ASSERT_EQ(waitpid(pids[i], &status, 0), pids[i]);
      int outcome =
          WIFEXITED(status) && WEXITSTATUS(status) < Outcomes ? WEXITSTATUS(status) : int{Other};
      ++outcomes[outcome];
      const std::string now = Contents(editors[i].file);
      if (now == editors[1 - i].text) {
        ++swaps;
      } else if (now != (outcome == Saved ? editors[i].text : editors[i].old)) {
        ++losses;
      }
    }
    if (!TemporaryFiles(dir_).empty()) {
      ++leftovers;
      fs::remove("edit.$$$");
    }
  }
  std::printf(
      "%d rounds, %d saves: %d saved, %d refused as in use, %d other failures; "
      "%d lost, %d swapped, %d temporary files left\n",
      kRounds, 2 * kRounds, outcomes[Saved], outcomes[InUse], outcomes[Other], losses, swaps,
      leftovers);
  EXPECT_EQ(losses, 0);
  EXPECT_EQ(swaps, 0);
  EXPECT_EQ(outcomes[Other], 0);
  EXPECT_EQ(leftovers, 0);
  EXPECT_GE(outcomes[Saved], kRounds);  // in each round at least one of the two
}

// A name that reaches a device, a directory, a FIFO or a socket (also
// through a symlink) is refused at the prompt with what it is, before any
// temporary file is made; the user is back in the field, and then in the
// edit window with the text.
TEST_F(SaveOnDiskTest, ANameThatReachesNoFileIsRefusedAtThePrompt) {
  struct Case {
    const char* what;
    void (*arrange)();
    const char* name;
    const char* shown;  // the start of the message
  } cases[] = {
      {"/dev/null", [] {}, "/dev/null", "\"/DEV/NULL\" is a device, not a file"},
      {"/dev/tty", [] {}, "/dev/tty", "\"/DEV/TTY\" is a device, not a file"},
      {"a symlink to /dev/null", [] { fs::create_symlink("/dev/null", "null.txt"); }, "null.txt",
       "\"NULL.TXT\" is a device, not a file"},
      {"a directory", [] {}, "other", "\"OTHER\" is a directory, not a file"},
      {"a directory named with a separator", [] {}, "other/", "\"OTHER/\" is a directory"},
      {"a FIFO", [] { ASSERT_EQ(mkfifo("fifo.txt", 0600), 0); }, "fifo.txt",
       "\"FIFO.TXT\" is a pipe (FIFO), not a file"},
      {"a socket",
       [] {
         int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address = {};
         address.sun_family = AF_UNIX;
         std::strcpy(address.sun_path, "sock.txt");
         ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         close(fd);
       },
       "sock.txt", "\"SOCK.TXT\" is a socket, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartCase();
    c.arrange();
    const Facts before = FactsOf(c.name);
    const Facts systemBefore = FactsOf("/dev/edit.$$$");
    EXPECT_EQ(Save(std::string(c.name) + "[Ret]|[F1][Esc]|[F1][Esc]"), -1);
    EXPECT_EQ(Reports(), std::vector<Report>{});
    ASSERT_EQ(world.sights.size(), 2u);
    EXPECT_TRUE(world.sights[0].Shows(c.shown));
    EXPECT_TRUE(world.sights[1].Shows(" Save File To: "));
    EXPECT_FALSE(world.sights[1].Shows("not a file"));
    EXPECT_EQ(FactsOf(c.name).type, before.type);
    EXPECT_EQ(TemporaryFiles(dir_), std::vector<std::string>{});
    EXPECT_EQ(FactsOf("/dev/edit.$$$").inode, systemBefore.inode);
    EXPECT_EQ(Text(), kText);
  }
}

// A file written in place (one with a second hard link, or whose owner the
// user cannot give back) on a disk without room for the new text: the save
// fails saying so, the file and its other names hold the old text as it
// was, and the temporary file the whole new one.
TEST_F(SaveOnDiskTest, AFullDiskLeavesAFileWrittenInPlaceWhole) {
  // Four pages: the old file takes one, the filler one, the temporary file
  // the other two, and writing in place would need one more.
  constexpr int kPage = 4096;
  const std::string text = LongText(kPage + 904);
  struct Case {
    const char* what;
    bool asNobody;  // saved as nobody over root's file that all may write
  } cases[] = {{"a second hard link", false}, {"an owner that cannot be kept", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.asNobody && geteuid() != 0) {
      std::printf("skipped %s: needs root to save as another user (nobody)\n", c.what);
      continue;
    }
    ScratchMount full("size=16k,mode=0777");
    if (full.Path().empty()) GTEST_SKIP() << "no small file system to fill: " << full.Why();
    fs::current_path(full.Path());
    Write("old.txt", kOld);
    if (c.asNobody) {
      ASSERT_EQ(chmod("old.txt", 0666), 0);
    } else {
      fs::create_hard_link("old.txt", "twin.txt");
    }
    Write("filler", std::string(kPage, 'f'));
    const Facts before = FactsOf("old.txt");
    struct stat oldStat;
    ASSERT_EQ(stat("old.txt", &oldStat), 0);
    Reports().clear();
    std::strcpy(text_.data(), text.c_str());
    std::strcpy(name_, "OLD.TXT");
    const std::vector<Report> noRoom = {{'E', ErrorFileNotRenamed, 39, 2, {"EDIT.$$$", "OLD.TXT"}}};
    if (c.asNobody) {
      pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(kNogroup) != 0 || setuid(kNobody) != 0) _exit(2);
        int16_t result = Save("[Ret]|y[Ret]");
        _exit(result == -1 && Reports() == noRoom ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    } else {
      EXPECT_EQ(Save("[Ret]|y[Ret]"), -1);
      EXPECT_EQ(Reports(), noRoom);
    }
    struct stat after;
    ASSERT_EQ(stat("old.txt", &after), 0);
    EXPECT_EQ(Contents("old.txt"), kOld);
    EXPECT_EQ(after.st_ino, before.inode);
    EXPECT_EQ(after.st_size, oldStat.st_size);
    EXPECT_EQ(after.st_mtim.tv_sec, oldStat.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, oldStat.st_mtim.tv_nsec);
    if (!c.asNobody) {
      EXPECT_EQ(Contents("twin.txt"), kOld);
    }
    EXPECT_EQ(Contents("edit.$$$"), text);
    EXPECT_EQ(Text(), text);
    fs::current_path(dir_);
  }
}

// On a file system that cannot reserve room ahead (ramfs), a file written
// in place that cannot grow to the new length is still left whole: what
// goes beyond its old end is written first, and cut back when that fails.
// (A limit on the size of the files the process may write stops the growth
// here, set once the temporary file is written.)
TEST_F(SaveOnDiskTest, WithoutRoomReservedAheadAFileThatCannotGrowIsLeftWhole) {
  static const DosFaultHook limiter = {[](DosCall call, const char*, int16_t) {
                                         const rlimit limit = {4096, 4096};
                                         if (call == DosCall::Replace)
                                           setrlimit(RLIMIT_FSIZE, &limit);
                                         return DosFaultAction{};
                                       },
                                       nullptr};
  ScratchMount ramfs("", "ramfs");
  if (ramfs.Path().empty()) GTEST_SKIP() << "no file system without fallocate: " << ramfs.Why();
  fs::current_path(ramfs.Path());
  Write("old.txt", kOld);
  fs::create_hard_link("old.txt", "twin.txt");
  struct stat before;
  ASSERT_EQ(stat("old.txt", &before), 0);
  const std::string text = LongText(5000);
  std::strcpy(text_.data(), text.c_str());
  std::strcpy(name_, "OLD.TXT");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    SetDosFaultHook(&limiter);
    int16_t result = Save("[Ret]|y[Ret]");
    const std::vector<Report> failed = {{'E', ErrorFileNotRenamed, 31, 2, {"EDIT.$$$", "OLD.TXT"}}};
    _exit(result == -1 && Reports() == failed ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  struct stat after;
  ASSERT_EQ(stat("old.txt", &after), 0);
  EXPECT_EQ(Contents("old.txt"), kOld);
  EXPECT_EQ(Contents("twin.txt"), kOld);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(Contents("edit.$$$"), text);
  fs::current_path(dir_);
}

}  // namespace
}  // namespace orvane::test::files
