// The command line of the real program: --help, --version and a wrong
// command line answered without a terminal; a file named opened in the edit
// window at once, saved back to that very file (a long path elsewhere too),
// the program ending when the window is left; a file refused said after the
// terminal is restored.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor_fixture.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;

const std::string kEsc = Xterm("Esc");
const std::string kEnter = Xterm("Enter");
const std::string kLeaveAlternateScreen = "\x1b[?1049l";
const std::string kUsage = "Usage: orvane [FILE]\n";

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Answer {
  int exitCode = -1;  // -1: it did not exit normally
  std::string out, err;
};

std::string Drain(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(fd);
  return text;
}

// Runs the program with args, its input /dev/null and its outputs pipes: no
// terminal anywhere. Standard output goes to output instead when given
// ("closed": none at all).
Answer RunWithoutTerminal(const std::vector<std::string>& args, const fs::path& dir,
                          const char* output = nullptr) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const std::vector<std::string> env = TestEnvironment({"TERM=xterm-256color"});
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    for (const std::string& setting : env) {
      const std::size_t equals = setting.find('=');
      if (equals == std::string::npos) {
        unsetenv(setting.c_str());
      } else {
        setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
      }
    }
    alarm(30);
    dup2(open("/dev/null", O_RDONLY), 0);
    dup2(out[1], 1);
    if (output != nullptr && std::string(output) == "closed") {
      close(1);
    } else if (output != nullptr) {
      dup2(open(output, O_WRONLY), 1);
    }
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    std::vector<char*> argv{const_cast<char*>(ORVANE_PROGRAM)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Answer answer;
  answer.out = Drain(out[0]);  // small texts: the pipe never fills
  answer.err = Drain(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) answer.exitCode = WEXITSTATUS(status);
  return answer;
}

TEST(CommandLine, OptionsAreAnsweredWithoutATerminal) {
  TempDir dir("options");
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string out;  // what standard output starts with ("" nothing at all)
    std::string err;  // the same for standard error
  } cases[] = {
      {{"--help"}, 0, kUsage, ""},
      {{"--version"}, 0, "orvane ", ""},
      {{"-x"}, 2, "", kUsage},
      {{"--helpful"}, 2, "", kUsage},
      {{"--help", "--bogus"}, 2, "", kUsage},
      {{"one.txt", "two.txt"}, 2, "", kUsage},
      {{"one.txt", "--", "two.txt"}, 2, "", kUsage},
      {{""}, 2, "", kUsage},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += "'" + arg + "' ";
    SCOPED_TRACE(shown);
    const Answer answer = RunWithoutTerminal(c.args, dir);
    EXPECT_EQ(answer.exitCode, c.exitCode);
    EXPECT_EQ(answer.out.substr(0, c.out.size()), c.out);
    EXPECT_EQ(answer.out.empty(), c.out.empty());
    EXPECT_EQ(answer.err.substr(0, c.err.size()), c.err);
    EXPECT_EQ(answer.err.empty(), c.err.empty());
  }
  // The version is one line: the name and the number.
  const std::string version = RunWithoutTerminal({"--version"}, dir).out;
  EXPECT_EQ(version.find('\n'), version.size() - 1) << version;
  EXPECT_TRUE(version.size() > 8 && std::isdigit(static_cast<unsigned char>(version[7])))
      << version;
  EXPECT_TRUE(fs::is_empty(dir.Path()));
}

// An answer that standard output does not take is a failure, said on
// standard error.
TEST(CommandLine, AnAnswerStandardOutputDoesNotTakeIsAFailure) {
  TempDir dir("unwritten");
  for (const char* output : {"closed", "/dev/full"}) {
    for (const char* option : {"--help", "--version"}) {
      SCOPED_TRACE(std::string(option) + " to " + output);
      const Answer answer = RunWithoutTerminal({option}, dir, output);
      EXPECT_EQ(answer.exitCode, 1);
      EXPECT_EQ(answer.err, "orvane: what was asked could not be written to standard output.\n");
    }
  }
}

class CommandLineFile : public EditorFixture {
 protected:
  bool Open(const std::string& file, std::initializer_list<std::string> settings = {}) {
    return Launch(pty_, settings, {ORVANE_PROGRAM, file});
  }
  // Leaves the edit window keeping the changes and takes the name offered,
  // answering the overwrite question when one is asked.
  ::testing::AssertionResult SaveAs(const std::string& offered, bool exists) {
    pty_.Type(kEsc);
    if (!Await("Keep the changes")) return ::testing::AssertionFailure() << Screen();
    pty_.Type("Y" + kEnter);
    if (!Await("Save File To: " + offered)) return ::testing::AssertionFailure() << Screen();
    pty_.Type(kEnter);
    if (exists) {
      if (!Await("Overwrite existing file?")) return ::testing::AssertionFailure() << Screen();
      pty_.Type("Y" + kEnter);
    }
    return ::testing::AssertionSuccess();
  }
  std::string AfterRestore() const {
    const std::size_t at = pty_.Output().rfind(kLeaveAlternateScreen);
    return at == std::string::npos ? "" : pty_.Output().substr(at);
  }
};

// An existing file opens in the edit window at once, as Edit Existing File
// reads it; saving it back keeps its line ends and ends the program.
TEST_F(CommandLineFile, AnExistingFileOpensAndIsSavedBack) {
  WriteFile(dir_ / "notes.txt", "first line\nsecond line\n");
  ASSERT_TRUE(Open("notes.txt"));
  ASSERT_TRUE(Await(kEditTitle)) << Screen();
  ASSERT_TRUE(Await("first line")) << Screen();
  EXPECT_FALSE(Shows(kMenuTitle));
  pty_.Type("New ");
  ASSERT_TRUE(Await("New first line")) << Screen();
  ASSERT_TRUE(SaveAs("NOTES.TXT", true));
  ExpectCleanExit();
  EXPECT_EQ(FileText(dir_ / "notes.txt"), "New first line\nsecond line\n");
  EXPECT_FALSE(fs::exists(dir_ / "EDIT.$$$"));
}

// A file that is not there opens an empty text whose save offers its name
// and makes the file as it was spelled; leaving without changes ends the
// program and makes nothing.
TEST_F(CommandLineFile, AMissingFileIsANewTextOfThatName) {
  ASSERT_TRUE(Open("Fresh Ideas.md"));
  ASSERT_TRUE(Await(kEditTitle)) << Screen();
  pty_.Type("hello" + kEnter + "world");
  ASSERT_TRUE(Await("world")) << Screen();
  ASSERT_TRUE(SaveAs("FRESH IDEAS.MD", false));
  ExpectCleanExit();
  EXPECT_EQ(FileText(dir_ / "Fresh Ideas.md"), "hello\nworld");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 1);

  PtyScreen again(25, 80);
  ASSERT_TRUE(Launch(again, {}, {ORVANE_PROGRAM, "--", "-dash.txt"}));
  ASSERT_TRUE(again.AwaitText(kEditTitle)) << again.ScreenText();
  again.Type(kEsc);
  EXPECT_TRUE(ExitedWith(again.WaitExit(), 0)) << again.ScreenText();
  EXPECT_FALSE(fs::exists(dir_ / "-dash.txt"));
}

// A path far longer than the name field, outside the current directory,
// with its letters' case: read, and saved back to that same file.
TEST_F(CommandLineFile, ALongPathElsewhereIsSavedBackToTheSameFile) {
  TempDir elsewhere("elsewhere");
  fs::path folder = elsewhere.Path();
  for (const char* part : {"A Folder With A Long Name", "and-another-one-below-it", "Notes"})
    folder /= part;
  fs::create_directories(folder);
  const fs::path file = folder / "Meeting Notes 2027.TXT";
  ASSERT_GT(file.string().size(), 60u);
  WriteFile(file, "agenda\r\nminutes\r\n");
  ASSERT_TRUE(Open(file.string()));
  ASSERT_TRUE(Await("agenda")) << Screen();
  pty_.Type("Draft ");
  ASSERT_TRUE(Await("Draft agenda")) << Screen();
  // The field cannot show the path: it offers the file's name.
  ASSERT_TRUE(SaveAs("MEETING NOTES 2027.TXT", true));
  ExpectCleanExit();
  EXPECT_EQ(FileText(file), "Draft agenda\r\nminutes\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);
  EXPECT_TRUE(fs::is_empty(dir_.Path()));
}

// A file that is refused ends the program with exit code 1 and the
// design's message, said once the terminal is restored.
TEST_F(CommandLineFile, ARefusedFileIsSaidAfterTheTerminalIsRestored) {
  WriteFile(dir_ / "big.txt", std::string(3 * 8191 + 1, 'x'));
  WriteFile(dir_ / "locked.txt", "secret");
  chmod((dir_ / "locked.txt").c_str(), 0);
  fs::create_directory(dir_ / "folder");
  struct Case {
    std::string file;
    std::string said;
    bool asRootToo;  // root reads a file without read permission
  } cases[] = {
      {"big.txt", "The file is too large to edit.", true},
      {"locked.txt", "Access to \"locked.txt\" is denied", false},
      {"folder", "Access to \"folder\" is denied", true},
      // Opens, but no read reaches its bytes: for root too.
      {"/proc/self/mem", "The file could not be read", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (!c.asRootToo && geteuid() == 0) continue;
    PtyScreen pty(25, 80);
    ASSERT_TRUE(Launch(pty, {}, {ORVANE_PROGRAM, c.file}));
    EXPECT_TRUE(ExitedWith(pty.WaitExit(), 1)) << pty.ScreenText();
    EXPECT_TRUE(TerminalRestored(pty));
    const std::size_t at = pty.Output().rfind(kLeaveAlternateScreen);
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(pty.Output().find(c.said, at), std::string::npos) << pty.Output().substr(at);
  }
  EXPECT_EQ(FileText(dir_ / "big.txt").size(), 3u * 8191 + 1);
}

// No argument: the main menu, as ever.
TEST_F(CommandLineFile, NoArgumentStartsAtTheMainMenu) {
  ASSERT_TRUE(Launch(pty_, {}));
  ASSERT_TRUE(AwaitMenu()) << Screen();
}

}  // namespace
}  // namespace orvane::test
