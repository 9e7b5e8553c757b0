// The start-up's failures, each in a probe process started in a directory
// that holds only some of the data files: the reason on standard output,
// the common last line, exit code 1, and a start-up that goes through when
// everything it needs is there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "startup/startup.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  std::string output;
  int exitCode;  // -1 when the probe did not exit normally
};

// Runs the probe in dir, input from /dev/null, with the environment changes
// given ("NAME=value", or "NAME" to remove it).
Outcome RunProbe(const fs::path& dir, const std::vector<std::string>& args,
                 const std::vector<std::string>& env) {
  int out[2];
  if (pipe(out) != 0) return {"", -1};
  pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    if (chdir(dir.c_str()) != 0) _exit(127);
    unsetenv("ORVANE_PATH");
    unsetenv("ORVANE_OVERLAY_PREFIX");
    unsetenv("ORVANE_FILE_ENCODING");
    unsetenv("ORVANE_LINE_ENDS");
    for (const std::string& setting : env) {
      std::size_t equals = setting.find('=');
      if (equals == std::string::npos) {
        unsetenv(setting.c_str());
      } else {
        setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
      }
    }
    alarm(30);  // a probe that hangs fails the test instead
    int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(out[1], 1);
    std::vector<char*> argv{const_cast<char*>(ORVANE_STARTUP_PROBE)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string output;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, n);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// A library file whose header names major version 2.
void MakeWrongVersion(const fs::path& path) {
  std::string bytes = FileBytes(path);
  for (std::size_t i = 0; i + 5 < bytes.size(); ++i) {
    if (bytes[i] == 0x1A) {
      bytes[i + 5] = 2;  // Ctrl-Z, 3 signature bytes, kind, then major
      break;
    }
  }
  WriteFileBytes(path, bytes);
}

void Truncate(const fs::path& path, std::size_t size) {
  std::string bytes = FileBytes(path);
  bytes.resize(size);
  WriteFileBytes(path, bytes);
}

// The file less its last count bytes.
void Cut(const fs::path& path, std::size_t count) {
  Truncate(path, fs::file_size(path) - count);
}

class StartUpFailure : public ::testing::Test {
 protected:
  // A fresh directory each time, since a test may start over.
  void SetUp() override {
    scratch_.emplace("startup");
    dir_ = scratch_->Path();
    ASSERT_FALSE(dir_.empty());
    for (const char* name :
         {"SYS$MSG.DAT", "SYS$ERR.DAT", "sys$help.dat", "EDITHLP.HLP", "$RUN.OVL"}) {
      fs::copy_file(fs::path(ORVANE_BUILD_DIR) / name, dir_ / name);
    }
  }
  void TearDown() override { scratch_.reset(); }

  std::optional<TempDir> scratch_;
  fs::path dir_;
};

TEST_F(StartUpFailure, EachFailurePrintsItsReasonAndTheCommonLine) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> damage;
    std::vector<std::string> env;
    std::string reason;
  };
  const Case cases[] = {
      {"no message library",
       [](const fs::path& d) { fs::remove(d / "SYS$MSG.DAT"); },
       {},
       "The system message library file \"SYS$MSG.DAT\" could not be opened."},
      {"message library of version 2.0",
       [](const fs::path& d) { MakeWrongVersion(d / "SYS$MSG.DAT"); },
       {},
       "The system message library file \"SYS$MSG.DAT\" is the wrong\nversion for this utility."},
      // A library cut short would end the program at the first text it lacks.
      {"message library cut at 48 bytes",
       [](const fs::path& d) { Truncate(d / "SYS$MSG.DAT", 48); },
       {},
       "The system message library file \"SYS$MSG.DAT\" is the wrong\nversion for this utility."},
      {"message library cut inside its index",
       [](const fs::path& d) { Truncate(d / "SYS$MSG.DAT", 1000); },
       {},
       "The system message library file \"SYS$MSG.DAT\" is the wrong\nversion for this utility."},
      {"message library cut inside its texts",
       [](const fs::path& d) { Cut(d / "SYS$MSG.DAT", 100); },
       {},
       "The system message library file \"SYS$MSG.DAT\" is the wrong\nversion for this utility."},
      {"empty message library",
       [](const fs::path& d) { Truncate(d / "SYS$MSG.DAT", 0); },
       {},
       "A Read error occurred while attempting to initialize\n"
       "the system message library file \"SYS$MSG.DAT\"."},
      // Checked before the overlay: nothing of it has been loaded.
      {"a file encoding that names none",
       [](const fs::path& d) { fs::remove(d / "$RUN.OVL"); },
       {"ORVANE_FILE_ENCODING=latin1"},
       "ORVANE_FILE_ENCODING is set to \"latin1\", which is no encoding the Orvane Editor knows. "
       "Set it to utf-8 or cp437, or unset it to follow the locale."},
      {"an empty file encoding",
       [](const fs::path&) {},
       {"ORVANE_FILE_ENCODING="},
       "ORVANE_FILE_ENCODING is set to \"\", which is no encoding the Orvane Editor knows. "
       "Set it to utf-8 or cp437, or unset it to follow the locale."},
      {"line ends that name none",
       [](const fs::path& d) { fs::remove(d / "$RUN.OVL"); },
       {"ORVANE_LINE_ENDS=dos"},
       "ORVANE_LINE_ENDS is set to \"dos\", which is no line end the Orvane Editor knows. "
       "Set it to lf or crlf, or unset it for lf."},
      {"empty line ends",
       [](const fs::path&) {},
       {"ORVANE_LINE_ENDS="},
       "ORVANE_LINE_ENDS is set to \"\", which is no line end the Orvane Editor knows. "
       "Set it to lf or crlf, or unset it for lf."},
      {"no overlay",
       [](const fs::path& d) { fs::remove(d / "$RUN.OVL"); },
       {},
       "The run-time overlay file \"$RUN.OVL\" could not be found."},
      {"no overlay of the prefix",
       [](const fs::path&) {},
       {"ORVANE_OVERLAY_PREFIX=XT"},
       "The run-time overlay file \"XT$RUN.OVL\" could not be found."},
      {"overlay of version 2.0",
       [](const fs::path& d) { MakeWrongVersion(d / "$RUN.OVL"); },
       {},
       "The run-time overlay file \"$RUN.OVL\" is the wrong\nversion for this program."},
      {"overlay cut short",
       [](const fs::path& d) { Truncate(d / "$RUN.OVL", 600); },
       {},
       "A read error occurred while loading the run-time\noverlay file \"$RUN.OVL\"."},
      {"no error file",
       [](const fs::path& d) { fs::remove(d / "SYS$ERR.DAT"); },
       {},
       "The system error file \"SYS$ERR.DAT\" could not be opened,\n"
       "or it is not an error file of version 1.0."},
      {"error file cut inside its index",
       [](const fs::path& d) { Truncate(d / "SYS$ERR.DAT", 500); },
       {},
       "The system error file \"SYS$ERR.DAT\" could not be opened,\n"
       "or it is not an error file of version 1.0."},
      {"error file cut inside its texts and code lists",
       [](const fs::path& d) { Cut(d / "SYS$ERR.DAT", 10); },
       {},
       "The system error file \"SYS$ERR.DAT\" could not be opened,\n"
       "or it is not an error file of version 1.0."},
      {"error file of version 2.0",
       [](const fs::path& d) { MakeWrongVersion(d / "SYS$ERR.DAT"); },
       {},
       "The system error file \"SYS$ERR.DAT\" could not be opened,\n"
       "or it is not an error file of version 1.0."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    c.damage(dir_);
    Outcome outcome = RunProbe(dir_, {"scripted"}, c.env);
    EXPECT_EQ(outcome.output, c.reason + StartUpFailureLine);
    EXPECT_EQ(outcome.exitCode, 1);
  }
}

// The help files are not needed to start: their failures go to the error
// window (a warning each, with its bell), and the program runs on without
// their help.
TEST_F(StartUpFailure, StartsWithEveryFileOrWithoutTheHelpFiles) {
  EXPECT_EQ(RunProbe(dir_, {"scripted"}, {}).output, "started\n");
  for (const char* encoding : {"utf-8", "CP437", "UTF-8"}) {
    SCOPED_TRACE(encoding);
    Outcome named = RunProbe(dir_, {"scripted"}, {std::string("ORVANE_FILE_ENCODING=") + encoding});
    EXPECT_EQ(named.output, "started\n");
    EXPECT_EQ(named.exitCode, 0);
  }
  fs::remove(dir_ / "EDITHLP.HLP");
  fs::remove(dir_ / "sys$help.dat");
  Outcome outcome = RunProbe(dir_, {"scripted"}, {});
  EXPECT_EQ(outcome.output, "\a\astarted\n");
  EXPECT_EQ(outcome.exitCode, 0);
}

// An overlay whose attribute tables hold no sets (each table its count byte
// 0 alone) starts, in light grey on black.
TEST_F(StartUpFailure, StartsWithAnOverlayWhoseTablesHoldNoSets) {
  std::string bytes = FileBytes(dir_ / "$RUN.OVL");
  std::size_t base = 0;
  while (base < bytes.size() && bytes[base] != 0x1A) ++base;
  base += 7;  // Ctrl-Z, 3 signature bytes, kind, major, minor
  ASSERT_LT(base + 2, bytes.size());
  const std::size_t tables =
      base + (static_cast<uint8_t>(bytes[base]) | static_cast<uint8_t>(bytes[base + 1]) << 8);
  ASSERT_LT(tables + 1, bytes.size());
  bytes[tables] = 0;      // table A
  bytes[tables + 1] = 0;  // table B, right after A's count
  WriteFileBytes(dir_ / "$RUN.OVL", bytes);
  Outcome outcome = RunProbe(dir_, {"scripted"}, {});
  EXPECT_EQ(outcome.output, "started\n");
  EXPECT_EQ(outcome.exitCode, 0);
}

// The files are found along ORVANE_PATH as well as in the current directory.
TEST_F(StartUpFailure, FindsTheFilesAlongThePath) {
  fs::path empty = dir_ / "empty";
  fs::create_directory(empty);
  Outcome outcome = RunProbe(empty, {"scripted"}, {"ORVANE_PATH=.."});
  EXPECT_EQ(outcome.output, "started\n");
  EXPECT_EQ(outcome.exitCode, 0);
}

// Entries of the data files' names in the current directory that are no
// regular files (FIFOs, links to a device) are passed over: the start-up
// neither waits on them nor reads them, and finds the files along the path.
TEST_F(StartUpFailure, DataFileNamesThatAreNoRegularFilesArePassedOver) {
  fs::path here = dir_ / "here";
  fs::create_directory(here);
  for (const char* name : {"SYS$MSG.DAT", "SYS$ERR.DAT", "$RUN.OVL", "sys$help.dat"}) {
    ASSERT_EQ(mkfifo((here / name).c_str(), 0600), 0) << name;
  }
  fs::create_symlink("/dev/zero", here / "EDITHLP.HLP");
  Outcome outcome = RunProbe(here, {"scripted"}, {"ORVANE_PATH=.."});
  EXPECT_EQ(outcome.output, "started\n");
  EXPECT_EQ(outcome.exitCode, 0);
}

TEST_F(StartUpFailure, StandardInputThatIsNoTerminalIsRefused) {
  Outcome outcome = RunProbe(dir_, {}, {});
  EXPECT_EQ(outcome.output,
            std::string("The Orvane Editor runs only on a terminal: its standard input and output "
                        "must both be one.") +
                StartUpFailureLine);
  EXPECT_EQ(outcome.exitCode, 1);
}

}  // namespace
}  // namespace orvane::test
