// The program as a terminal's user types at it: keys it has no use for,
// mouse reports and NUL typed between two characters leave the two
// characters, in the edit window and in a prompt; Ctrl-Z, and a stop sent
// from outside, stop it with the terminal given back to the shell, and once
// continued the screen is as it was and typing goes on.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <string>
#include <vector>

#include "editor_fixture.h"

namespace orvane::test {
namespace {

const std::string kEnter = Xterm("Enter");
const std::string kEsc = Xterm("Esc");
const std::string kAltX = Xterm("Alt-X");
const std::string kDown = Xterm("Down");

const std::string kMouseReport = "\x1b[<0;10;5M";

// What a terminal may send that no key of the program means.
struct Stray {
  std::string name;
  std::string bytes;
};

std::vector<Stray> Strays() {
  std::vector<Stray> strays;
  for (const char* name : {"Shift-F1", "Ctrl-F1", "Alt-A", "Alt-B", "Ctrl-Up", "Ctrl-Down",
                           "Ctrl-Del", "Alt-Left", "Alt-PgDn", "Ctrl-Space", "F6", "F12"}) {
    strays.push_back({name, Xterm(name)});
  }
  strays.push_back({"a mouse report", kMouseReport});
  return strays;
}

class TerminalInput : public EditorFixture {
 protected:
  void Start(std::vector<std::string> argv = {ORVANE_PROGRAM}) {
    ASSERT_TRUE(Launch(pty_, {"LC_ALL=C.UTF-8"}, argv));
    ASSERT_TRUE(AwaitMenu()) << Screen();
  }
  void OpenEditWindow() {
    pty_.Type(kEnter);
    ASSERT_TRUE(Await(kEditTitle)) << Screen();
  }
  // The text area's row r (0 the first), inside the frame, trailing blanks
  // dropped.
  std::string TextRow(int r) const {
    const std::string frame = "║";
    std::string text = pty_.RowText(pty_.RowOf(kEditTitle) + 2 + r);
    if (text.find(frame) != 0) return "<no frame>";
    text = text.substr(frame.size(), text.size() - 2 * frame.size());
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // Every cell as text: its character, colours and looks.
  std::string Cells() const {
    std::string cells;
    for (int r = 0; r < pty_.Rows(); ++r) {
      for (int c = 0; c < pty_.Columns(); ++c) {
        const EmulatedCell cell = pty_.Cell(r, c);
        cells += std::to_string(cell.character) + "/" + std::to_string(cell.foreground) + "/" +
                 std::to_string(cell.background) + (cell.bold ? "b" : "") +
                 (cell.underline ? "u" : "") + (cell.reverse ? "r" : "") + (cell.blink ? "k" : "") +
                 " ";
      }
    }
    return cells + "cursor " + std::to_string(pty_.CursorRow()) + "," +
           std::to_string(pty_.CursorColumn());
  }
  // The program run by a shell with job control, stopped in the edit window
  // by stop, then continued by the shell: the screen comes back as it was
  // and typing goes on.
  void ExpectToGoOnAfterAStop(const std::function<void(int program)>& stop, bool givenBack) {
    Start({"/bin/bash", "-c", kJobControlShell, ORVANE_PROGRAM});
    OpenEditWindow();
    pty_.Type("Before");
    ASSERT_TRUE(pty_.WaitUntil([&] { return TextRow(0) == "Before"; })) << Screen();
    ASSERT_TRUE(pty_.AwaitIdle()) << Screen();
    const std::string before = Cells();
    const int program = ChildProcess(pty_.Pid());
    ASSERT_GT(program, 0);
    stop(program);
    ASSERT_TRUE(pty_.WaitUntil([&] {
      return ProcessState(program) == 'T' && Shows("Job stopped.");
    })) << Screen();
    if (givenBack) {
      EXPECT_TRUE(TerminalRestored(pty_));
    }
    pty_.Type("\n");  // the shell continues the program
    ASSERT_TRUE(pty_.WaitUntil([&] { return Cells() == before; })) << Screen();
    EXPECT_TRUE(pty_.AlternateScreen());
    EXPECT_EQ(pty_.Modes().c_lflag & (ICANON | ECHO), 0u) << "the program's modes are not back";
    EXPECT_EQ(pty_.UpKeyBytes(), "\x1bOA") << "the cursor keys are not in application mode";
    pty_.Type(" after");
    ASSERT_TRUE(pty_.WaitUntil([&] { return TextRow(0) == "Before after"; })) << Screen();
    QuitAndExpectCleanExit();
  }
  void QuitAndExpectCleanExit() {
    pty_.Type(kAltX);
    ASSERT_TRUE(Await("Do you want to quit Edit?")) << Screen();
    pty_.Type("Y" + kEnter);
    ExpectCleanExit();
  }
};

TEST_F(TerminalInput, StrayKeysBetweenTwoCharactersInTheEditWindowLeaveTheTwo) {
  Start();
  OpenEditWindow();
  const std::vector<Stray> strays = Strays();
  for (const Stray& stray : strays) pty_.Type("a" + stray.bytes + "b" + kEnter);
  // A NUL before a key's second byte makes no key of it: not the quit
  // question (00 2D), not help (00 3B).
  pty_.Type("a" + Xterm("Ctrl-Space") + "-b" + kEnter);
  pty_.Type("a" + Xterm("Ctrl-Space") + ";b");
  ASSERT_TRUE(pty_.WaitUntil([&] { return TextRow(static_cast<int>(strays.size()) + 1) == "a;b"; }))
      << Screen();
  for (size_t i = 0; i < strays.size(); ++i) {
    EXPECT_EQ(TextRow(static_cast<int>(i)), "ab") << strays[i].name << "\n" << Screen();
  }
  EXPECT_EQ(TextRow(static_cast<int>(strays.size())), "a-b") << Screen();
  EXPECT_FALSE(Shows("Do you want to quit Edit?")) << Screen();
  QuitAndExpectCleanExit();
}

TEST_F(TerminalInput, StrayKeysBetweenTwoCharactersInAPromptLeaveTheTwo) {
  Start();
  pty_.Type(kDown + kEnter);
  ASSERT_TRUE(Await("Read File:")) << Screen();
  std::string typed = "A";
  for (const Stray& stray : Strays()) typed += stray.bytes;
  pty_.Type(typed + "B");
  ASSERT_TRUE(Await("AB")) << Screen();
  ASSERT_TRUE(pty_.AwaitIdle()) << Screen();
  const int row = pty_.RowOf("Read File:");
  EXPECT_NE(pty_.RowText(row).find("Read File: AB "), std::string::npos) << Screen();
  pty_.Type(kEsc);
  ASSERT_TRUE(AwaitMenu()) << Screen();
  QuitAndExpectCleanExit();
}

// An ESCDELAY that is no number of milliseconds from 0 to 1000 leaves the
// program's own delay: Esc alone still answers at once, and a key's
// sequence still comes through as the key.
TEST_F(TerminalInput, AnEscapeDelayThatIsNoNumberInRangeLeavesTheProgramsOwn) {
  for (const char* delay : {"abc", "-5", "99999999999", "4294967296"}) {
    SCOPED_TRACE(delay);
    PtyScreen pty(25, 80);
    ASSERT_TRUE(Launch(pty, {"LC_ALL=C.UTF-8", std::string("ESCDELAY=") + delay}));
    ASSERT_TRUE(pty.WaitUntil([&] { return pty.Shows("Edit Existing File"); })) << pty.ScreenText();
    pty.Type(kDown + kEnter);
    ASSERT_TRUE(pty.AwaitText("Read File:")) << pty.ScreenText();
    pty.Type(kEsc);
    ASSERT_TRUE(pty.AwaitGone("Read File:")) << pty.ScreenText();
    pty.Type(kAltX);
    ASSERT_TRUE(pty.AwaitText("Do you want to quit Edit?")) << pty.ScreenText();
    pty.Type("Y" + kEnter);
    EXPECT_TRUE(ExitedWith(pty.WaitExit(), 0)) << pty.ScreenText();
  }
}

TEST_F(TerminalInput, CtrlZStopsTheProgramWithTheTerminalGivenBackAndItGoesOnAsItWas) {
  ExpectToGoOnAfterAStop([&](int) { pty_.Type(Xterm("Ctrl-Z")); }, true);
}

// A stop that cannot be caught leaves the terminal as the program had it;
// the shell puts its own modes back and writes on the screen, and once
// continued the program takes the terminal again and paints it all.
TEST_F(TerminalInput, AfterAStopFromOutsideAndAContinueTheScreenIsAsItWas) {
  ExpectToGoOnAfterAStop([](int program) { kill(program, SIGSTOP); }, false);
}

}  // namespace
}  // namespace orvane::test
