// The terminal back end against an emulated terminal: a probe program drives
// the overlay routines in a pseudo-terminal, and the emulated screen must
// show what the memory screen holds; the terminal must be left as it was
// found on every way out. The keys are tested in terminal_input_test.cpp.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/terminal/expected_cells.h"
#include "support/pty_screen.h"
#include "support/terminal_checks.h"

// Most tests here follow one path: start the probe in a PtyScreen, read its first report, type
// single keys or send a signal, then judge the emulated screen, the raw output and the wait
// status. The probe reports the cells it believes are shown; ReadMemoryScreen parses them, and
// Differences translates each byte and attribute into the glyph and look wanted and compares them
// with the emulator's cell. Reports have to be read in the order the probe sends them, since each
// read takes the next line. The test whose standard input is no terminal spawns the probe itself
// over a pipe and passes on this environment.
extern char** environ;

namespace orvane {
namespace {

using test::Colours;
using test::EmulatedCell;
using test::ExpectedLook;
using test::Look;
using test::NarrowGlyph;
using test::PtyScreen;

// The first argument picks the mode. In "draw" mode single typed keys steer the probe: "n" and "r"
// are answered with a memory screen, "b" with "rang", and "q", "x", "a" and "p" end it.
const char* kProbe = ORVANE_TERMINAL_PROBE;

std::vector<std::string> ProbeEnvironment(const std::string& locale, const std::string& type,
                                          bool noColor) {
  // LC_ALL outranks LANG and the other LC_ variables, so the locale named here decides the
  // character set.
  return test::TestEnvironment(
      {"LC_ALL=" + locale, "TERM=" + type, noColor ? "NO_COLOR=1" : "NO_COLOR"});
}

// --- What a cell must look like ---------------------------------------------------

char32_t Decode(const std::string& utf8, size_t* at) {
  // The lead byte tells how many bytes follow and how many of its own bits count. For ☺ (E2 98 BA)
  // extra is 2 and the mask 0x0F, so the value goes 0x2, 0x98, 0x263A. Nothing checks for
  // malformed or cut input, so callers must pass complete, well-formed UTF-8.
  unsigned char c = static_cast<unsigned char>(utf8[*at]);
  int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
  char32_t value = extra == 0 ? c : c & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) value = value << 6 | (utf8[*at + 1 + i] & 0x3F);
  *at += 1 + extra;
  return value;
}

// Decode moves the position on by at least one byte each time, which is what ends the loop.
std::vector<char32_t> Characters(const std::string& utf8) {
  std::vector<char32_t> out;
  for (size_t at = 0; at < utf8.size();) out.push_back(Decode(utf8, &at));
  return out;
}

// CP437 as the system's own conversion tables know it, with the PC's glyphs
// for the control bytes, which those tables leave as controls.
char32_t Cp437Glyph(uint8_t byte) {
  // Indexed by the byte itself, so the string must keep exactly 32 characters in code order. The
  // leading space stands for byte 0, and ☺ is byte 1.
  static const std::vector<char32_t> controls = Characters(" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼");
  if (byte < 0x20) return controls[byte];
  if (byte == 0x7F) return U'⌂';
  // Naming the byte order keeps iconv from writing a byte order mark, which would fill the four
  // bytes of out before the character got there.
  iconv_t convert = iconv_open("UTF-32LE", "CP437");
  char in = static_cast<char>(byte);
  char out[4] = {};
  char* inPtr = &in;
  char* outPtr = out;
  size_t inLeft = 1, outLeft = 4;
  iconv(convert, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(convert);
  // Put together byte by byte, so the host's own byte order does not matter: 0xC4 gives 00 25 00
  // 00, which is U+2500. The fourth byte is left out because no code point reaches it.
  return static_cast<char32_t>(static_cast<uint8_t>(out[0]) | static_cast<uint8_t>(out[1]) << 8 |
                               static_cast<uint8_t>(out[2]) << 16);
}

// Leaves the character out, so that all the attributes can be compared with a single ==.
Look LookOf(const EmulatedCell& cell) {
  return {cell.foreground, cell.background, cell.bold, cell.underline, cell.reverse, cell.blink};
}

struct MemoryScreen {
  int rows = 0, columns = 0, cursorRow = 0, cursorColumn = 0;
  bool cursorVisible = false;
  // One string for each row. With "411E" at the start of a row, column 0 holds character 0x41 with
  // attribute 0x1E; column 3 starts at digit 12.
  std::vector<std::string> cells;  // hex, 4 digits a cell
  uint8_t Character(int r, int c) const {
    return std::stoi(cells[r].substr(c * 4, 2), nullptr, 16);
  }
  uint8_t Attribute(int r, int c) const {
    return std::stoi(cells[r].substr(c * 4 + 2, 2), nullptr, 16);
  }
};

// Expects a head line, "screen" with rows, columns, cursor row, cursor column and visibility,
// followed by one line for each row. On false the screen may be partly filled, so callers stop the
// test there.
bool ReadMemoryScreen(PtyScreen& pty, MemoryScreen* screen) {
  std::string line;
  if (!pty.ReadReport(&line)) return false;
  std::istringstream head(line);
  std::string word;
  int visible = 0;
  head >> word >> screen->rows >> screen->columns >> screen->cursorRow >> screen->cursorColumn >>
      visible;
  if (word != "screen") return false;
  screen->cursorVisible = visible != 0;
  screen->cells.clear();
  for (int r = 0; r < screen->rows; ++r) {
    if (!pty.ReadReport(&line)) return false;
    screen->cells.push_back(line);
  }
  return true;
}

// The differences between the emulated screen and the memory screen, over
// the part both have; empty when they agree.
std::string Differences(PtyScreen& pty, const MemoryScreen& memory, bool utf8, Colours colours) {
  std::ostringstream out;
  int shown = 0;
  for (int r = 0; r < std::min(memory.rows, pty.Rows()); ++r) {
    for (int c = 0; c < std::min(memory.columns, pty.Columns()); ++c) {
      uint8_t ch = memory.Character(r, c), attribute = memory.Attribute(r, c);
      EmulatedCell cell = pty.Cell(r, c);
      char32_t expected = utf8 ? Cp437Glyph(ch) : NarrowGlyph(ch);
      // A zero byte counts as a blank in either character set.
      if (ch == 0) expected = U' ';
      Look want = ExpectedLook(attribute, colours), got = LookOf(cell);
      if (cell.character != expected || !(want == got)) {
        // Every differing cell is counted, but only the first eight are described, so a wholly
        // wrong screen still gives a readable message; the total follows below.
        if (shown++ < 8) {
          out << "(" << r << "," << c << ") byte " << std::hex << int(ch) << " attr "
              << int(attribute) << ": U+" << uint32_t(expected) << " fg " << std::dec
              << want.foreground << " bg " << want.background << " wanted, U+" << std::hex
              << uint32_t(cell.character) << std::dec << " fg " << got.foreground << " bg "
              << got.background << " bold " << got.bold << " ul " << got.underline << " rev "
              << got.reverse << " blink " << got.blink << " shown\n";
        }
      }
    }
  }
  if (shown > 8) out << shown << " cells differ\n";
  if (memory.cursorVisible != pty.CursorVisible()) out << "cursor visibility differs\n";
  // Where a hidden cursor stands makes no difference to the user, so its position is compared only
  // when it should be visible.
  if (memory.cursorVisible &&
      (memory.cursorRow != pty.CursorRow() || memory.cursorColumn != pty.CursorColumn())) {
    out << "cursor at " << pty.CursorRow() << "," << pty.CursorColumn() << ", wanted "
        << memory.cursorRow << "," << memory.cursorColumn << "\n";
  }
  return out.str();
}

// --- The screen -----------------------------------------------------------------

struct DrawCase {
  const char* name;
  const char* locale;
  const char* type;
  bool noColor;
  Colours colours;
};

// GoogleTest finds this by the argument's namespace and prints the name in place of the struct's
// raw bytes.
void PrintTo(const DrawCase& c, std::ostream* out) {
  *out << c.name;
}

class TerminalDrawTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(TerminalDrawTest, ShowsWhatTheMemoryScreenHolds) {
  const DrawCase& c = GetParam();
  // One flag chooses both what the probe is told to draw and which glyph table Differences uses;
  // the two must agree.
  bool utf8 = std::string(c.locale).find("UTF-8") != std::string::npos;
  PtyScreen pty(25, 80);
  ASSERT_TRUE(pty.Start({kProbe, "draw", "1234", "300", utf8 ? "all" : "narrow"},
                        ProbeEnvironment(c.locale, c.type, c.noColor)));
  std::string line;
  ASSERT_TRUE(pty.ReadReport(&line));
  EXPECT_EQ(line, std::string("ready 25 80 8 ") + (c.noColor ? "B" : "A"));
  EXPECT_TRUE(pty.AlternateScreen());
  for (int batch = 0; batch < 4; ++batch) {
    pty.Type("n");
    MemoryScreen memory;
    ASSERT_TRUE(ReadMemoryScreen(pty, &memory));
    pty.Pump();
    std::string differences = Differences(pty, memory, utf8, c.colours);
    // Stops at the first bad batch, since the later ones would draw over a screen that is already
    // wrong.
    ASSERT_EQ(differences, "") << "batch " << batch;
  }
  pty.Type("q");
  // WaitExit gives the raw wait status, and 0 there means a normal exit with code 0, not a death
  // by signal.
  EXPECT_EQ(pty.WaitExit(), 0);
}

// Only the "C" case lacks "UTF-8" in its locale, so it alone runs the narrow set. The names become
// parts of test names and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    LocalesAndTerminals, TerminalDrawTest,
    ::testing::Values(
        DrawCase{"Utf8On256Colours", "C.UTF-8", "xterm-256color", false, Colours::Sixteen},
        DrawCase{"CLocaleLineDrawing", "C", "xterm-256color", false, Colours::Sixteen},
        DrawCase{"EightColoursBrightAsBold", "C.UTF-8", "xterm", false, Colours::Eight},
        DrawCase{"NoColor", "C.UTF-8", "xterm-256color", true, Colours::None}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalTest, ResizeTakesTheNewSizeOrSaysItIsTooSmall) {
  PtyScreen pty(25, 80);
  ASSERT_TRUE(pty.Start({kProbe, "draw", "77", "400", "all"},
                        ProbeEnvironment("C.UTF-8", "xterm-256color", false)));
  std::string line;
  ASSERT_TRUE(pty.ReadReport(&line));
  pty.Type("n");
  MemoryScreen memory;
  ASSERT_TRUE(ReadMemoryScreen(pty, &memory));
  // The order matters: 20 x 60 comes right after 30 x 100, the size the memory screen must then
  // keep. The last, 24 x 80, is the smallest size accepted.
  for (auto [rows, columns] : {std::pair{30, 100}, std::pair{20, 60}, std::pair{24, 80}}) {
    pty.Resize(rows, columns);
    const bool tooSmall = rows < 24;
    if (tooSmall) {
      ASSERT_TRUE(pty.WaitUntil([&] {
        return pty.RowText(0).find("too small") != std::string::npos;
      })) << pty.ScreenText();
    }
    // The new size reaches the program with its next key.
    const int wantRows = tooSmall ? 30 : rows, wantColumns = tooSmall ? 100 : columns;
    MemoryScreen after;
    // The size change and the key reach the program separately, so an early answer may still carry
    // the old size. If no try succeeds, the last report is kept and the checks below show its
    // size.
    for (int tries = 0; tries < 50; ++tries) {
      pty.Type("r");
      ASSERT_TRUE(ReadMemoryScreen(pty, &after));
      if (after.rows == wantRows && after.columns == wantColumns) break;
    }
    // Below the smallest size the memory screen keeps its size and cells.
    EXPECT_EQ(after.rows, wantRows);
    EXPECT_EQ(after.columns, wantColumns);
    ASSERT_TRUE(pty.AwaitIdle());
    // Below the smallest size the terminal shows the notice and not the cells, so there is nothing
    // to compare.
    if (!tooSmall) {
      EXPECT_EQ(Differences(pty, after, true, Colours::Sixteen), "") << rows << " x " << columns;
    }
  }
  pty.Type("q");
  EXPECT_EQ(pty.WaitExit(), 0);
}

// --- Leaving the terminal as it was ----------------------------------------------

struct ExitCase {
  const char* name;
  const char* key;  // typed, or null to send the signal
  // Also the signal expected at the end when bySignal is set, even if a key was typed: "a" must
  // end the program by SIGABRT. The cases that end normally leave it 0.
  int signal;
  bool bySignal;  // the program ends by that signal
};

void PrintTo(const ExitCase& c, std::ostream* out) {
  *out << c.name;
}

class TerminalExitTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(TerminalExitTest, LeavesTheTerminalAsFound) {
  const ExitCase& c = GetParam();
  PtyScreen pty(25, 80);
  ASSERT_TRUE(pty.Start({kProbe, "draw", "5", "200", "all"},
                        ProbeEnvironment("C.UTF-8", "xterm-256color", false)));
  termios before = pty.Modes();
  // The up arrow sends Esc [ A in normal cursor mode and Esc O A in application mode, so its bytes
  // show which mode the terminal is in.
  ASSERT_EQ(pty.UpKeyBytes(), "\x1b[A");
  std::string line;
  ASSERT_TRUE(pty.ReadReport(&line));
  pty.Type("n");
  MemoryScreen memory;
  ASSERT_TRUE(ReadMemoryScreen(pty, &memory));
  pty.Pump();
  // These three checks prove that the terminal really was changed; without them, a probe that
  // never touched it would pass the checks after the exit.
  ASSERT_TRUE(pty.AlternateScreen());
  ASSERT_EQ(pty.Modes().c_lflag & ICANON, 0u);
  ASSERT_EQ(pty.UpKeyBytes(), "\x1bOA");  // keypad mode while in use

  if (c.key != nullptr) {
    pty.Type(c.key);
  } else {
    pty.Signal(c.signal);
  }
  int status = pty.WaitExit();
  ASSERT_NE(status, -1);
  if (c.bySignal) {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
  } else {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  termios after = pty.Modes();
  // Both sides are masked, so a change in a flag not listed here goes unnoticed.
  const tcflag_t local = ICANON | ECHO | ECHOE | ISIG | IEXTEN;
  EXPECT_EQ(after.c_lflag & local, before.c_lflag & local);
  EXPECT_EQ(after.c_iflag & (ICRNL | IXON), before.c_iflag & (ICRNL | IXON));
  EXPECT_EQ(after.c_oflag & (OPOST | ONLCR), before.c_oflag & (OPOST | ONLCR));
  EXPECT_TRUE(test::TerminalRestored(pty));
}

INSTANTIATE_TEST_SUITE_P(WaysOut, TerminalExitTest,
                         ::testing::Values(ExitCase{"NormalEnd", "q", 0, false},
                                           ExitCase{"Exit", "x", 0, false},
                                           ExitCase{"Sigterm", nullptr, SIGTERM, true},
                                           ExitCase{"Sighup", nullptr, SIGHUP, true},
                                           ExitCase{"Sigint", nullptr, SIGINT, true},
                                           ExitCase{"Abort", "a", SIGABRT, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// On an xterm, Alt keys are asked to send Esc first (private mode 1036),
// the setting as it was saved before and put back at the end; other
// terminals are not sent it.
TEST(TerminalTest, AnXtermIsAskedForAltAsEscAndItsSettingIsPutBack) {
  for (const char* type : {"xterm-256color", "vt220"}) {
    SCOPED_TRACE(type);
    const bool xterm = std::string(type).rfind("xterm", 0) == 0;
    PtyScreen pty(25, 80);
    ASSERT_TRUE(
        pty.Start({kProbe, "draw", "5", "10", "all"}, ProbeEnvironment("C.UTF-8", type, false)));
    std::string line;
    ASSERT_TRUE(pty.ReadReport(&line));
    pty.Type("q");
    EXPECT_EQ(pty.WaitExit(), 0);
    const std::string& out = pty.Output();
    // Searched for as one string because the save must come directly before the set; saved
    // afterwards, the value put back would be the one just set.
    const size_t asked = out.find("\x1b[?1036s\x1b[?1036h");
    const size_t putBack = out.find("\x1b[?1036r");
    if (xterm) {
      ASSERT_NE(asked, std::string::npos);
      // npos is the largest size_t, so without this check a missing restore would pass the
      // comparison below.
      ASSERT_NE(putBack, std::string::npos);
      EXPECT_LT(asked, putBack);
    } else {
      EXPECT_EQ(out.find("1036"), std::string::npos);
    }
  }
}

TEST(TerminalTest, TextPrintedWhileInUseAppearsAfterwards) {
  PtyScreen pty(25, 80);
  ASSERT_TRUE(pty.Start({kProbe, "draw", "5", "50", "all"},
                        ProbeEnvironment("C.UTF-8", "xterm-256color", false)));
  std::string line;
  ASSERT_TRUE(pty.ReadReport(&line));
  pty.Type("p");
  EXPECT_EQ(pty.WaitExit(), 0);
  EXPECT_FALSE(pty.AlternateScreen());
  bool found = false;
  for (int r = 0; r < pty.Rows(); ++r) {
    found |= pty.RowText(r).find("printed while the screen was in use") != std::string::npos;
  }
  EXPECT_TRUE(found);
  // Text sent to the alternate screen vanishes when that screen is left, so the text must come
  // after the last switch back to the normal one.
  size_t leaves = pty.Output().rfind("\x1b[?1049l");
  ASSERT_NE(leaves, std::string::npos);
  EXPECT_NE(pty.Output().find("printed while", leaves), std::string::npos);
}

TEST(TerminalTest, BellFollowsThePendingScreenOutput) {
  PtyScreen pty(25, 80);
  ASSERT_TRUE(pty.Start({kProbe, "draw", "5", "50", "all"},
                        ProbeEnvironment("C.UTF-8", "xterm-256color", false)));
  std::string line;
  ASSERT_TRUE(pty.ReadReport(&line));
  pty.Type("b");
  ASSERT_TRUE(pty.ReadReport(&line));
  EXPECT_EQ(line, "rang");
  ASSERT_TRUE(pty.AwaitIdle());
  size_t text = pty.Output().find("before the bell");
  ASSERT_NE(text, std::string::npos);
  // The search starts at the text, so a bell sent ahead of the waiting output does not count.
  EXPECT_NE(pty.Output().find('\a', text), std::string::npos);
  EXPECT_EQ(pty.RowText(0).substr(0, 15), "before the bell");
  pty.Type("q");
  EXPECT_EQ(pty.WaitExit(), 0);
}

// --- Refusals ---------------------------------------------------------------------

struct RefusalCase {
  const char* name;
  int rows, columns;
  const char* type;
  const char* text;  // part of the message printed
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class TerminalRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(TerminalRefusalTest, RefusesBeforeTouchingTheScreen) {
  const RefusalCase& c = GetParam();
  PtyScreen pty(c.rows, c.columns);
  ASSERT_TRUE(
      pty.Start({kProbe, "draw", "1", "1", "all"}, ProbeEnvironment("C.UTF-8", c.type, false)));
  std::string line;
  ASSERT_TRUE(pty.ReadReport(&line));
  EXPECT_EQ(line.rfind("refused", 0), 0u) << line;
  int status = pty.WaitExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_NE(pty.Output().find(c.text), std::string::npos) << pty.Output();
  // The sequences that switch or draw the screen begin with Esc, so output without one is plain
  // text only.
  EXPECT_EQ(pty.Output().find('\x1b'), std::string::npos) << "the screen was touched";
}

// The first two sizes each miss 24 x 80 by one, in one direction only, so each limit is tested by
// itself.
INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalRefusalTest,
    ::testing::Values(RefusalCase{"TooFewRows", 23, 80, "xterm-256color", "smaller than 80"},
                      RefusalCase{"TooFewColumns", 24, 79, "xterm-256color", "smaller than 80"},
                      RefusalCase{"UnknownType", 25, 80, "no-such-terminal",
                                  "\"no-such-terminal\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalTest, RefusesStandardInputThatIsNoTerminal) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 3);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char* argv[] = {const_cast<char*>(kProbe), const_cast<char*>("keys"), nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, kProbe, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to go first, or the read loop would never see the end
  // of the pipe.
  close(out[1]);
  std::string output;
  char buffer[512];
  // Read to the end before waiting for the child: a child blocked on a full pipe would never exit.
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, n);
  close(out[0]);
  int status;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_NE(output.find("runs only on a terminal"), std::string::npos) << output;
}

// Unlike the Sighup case above, the signal here comes from losing the terminal and not from the
// test, and no terminal is left whose state could be checked.
TEST(TerminalTest, HangUpEndsTheProgram) {
  PtyScreen pty(25, 80);
  ASSERT_TRUE(pty.Start({kProbe, "keys"}, ProbeEnvironment("C.UTF-8", "xterm-256color", false)));
  std::string line;
  ASSERT_TRUE(pty.ReadReport(&line));
  pty.HangUp();
  int status = pty.WaitExit();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
}

}  // namespace
}  // namespace orvane
