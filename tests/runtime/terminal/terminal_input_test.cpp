// Keys as terminals send them, through the terminal back end: a probe reads
// the PC bytes that the back end hands over, with the built overlay's key
// table, while the test types on the pseudo-terminal. Only keys that the
// table holds come through; everything else a terminal may send is dropped
// whole, and a byte that is not UTF-8 costs only itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "support/pty_screen.h"
#include "support/terminal_checks.h"
#include "support/xterm_keys.h"

namespace orvane {
namespace {

using test::PtyScreen;
using test::Xterm;

const char* kProbe = ORVANE_TERMINAL_PROBE;

struct KeyCase {
  std::string name;
  std::string typed;
  std::vector<std::string> bytes;  // hex, as the probe reports them
  // The rest, written a moment later: within the escape delay.
  std::string typedLater = "";
  // The rest, written once the back end has taken what was typed: in a
  // read of its own.
  std::string nextRead = "";
};

// A key of the xterm table, typed as it sends it.
KeyCase Key(const char* name, std::vector<std::string> bytes) {
  return {name, Xterm(name), std::move(bytes)};
}

// The probe's reports of bytes, skipping the "-" it writes each time it has
// taken all there was, until count came; fewer after a timeout.
std::vector<std::string> ReadBytes(PtyScreen& pty, size_t count) {
  std::vector<std::string> got;
  std::string line;
  while (got.size() < count && pty.ReadReport(&line, 2000)) {
    if (line != "-") got.push_back(line);
  }
  return got;
}

// The bytes reported until the probe has taken all that was typed.
void ReadUntilTaken(PtyScreen& pty, std::vector<std::string>* got) {
  std::string line;
  while (pty.ReadReport(&line, 2000) && line != "-") got->push_back(line);
}

void ExpectKeys(const char* type, const std::vector<KeyCase>& cases) {
  PtyScreen pty(25, 80);
  ASSERT_TRUE(pty.Start({kProbe, "keys"},
                        test::TestEnvironment({"LC_ALL=C.UTF-8", "TERM=" + std::string(type)})));
  std::string line;
  ASSERT_TRUE(pty.ReadReport(&line));
  ASSERT_EQ(line.rfind("ready", 0), 0u) << line;
  for (const KeyCase& c : cases) {
    std::vector<std::string> got;
    pty.Type(c.typed);
    if (!c.typedLater.empty()) {
      usleep(5000);
      pty.Type(c.typedLater);
    }
    if (!c.nextRead.empty()) {
      ReadUntilTaken(pty, &got);
      pty.Type(c.nextRead);
    }
    std::vector<std::string> rest =
        ReadBytes(pty, c.bytes.size() - std::min(got.size(), c.bytes.size()));
    got.insert(got.end(), rest.begin(), rest.end());
    EXPECT_EQ(got, c.bytes) << c.name << " on " << type;
    // A marker key shows that nothing more came of the key.
    pty.Type("z");
    ASSERT_EQ(ReadBytes(pty, 1), std::vector<std::string>{"7A"})
        << c.name << " left bytes behind on " << type;
    // Taken whole: the next case starts on a probe that waits.
    ASSERT_TRUE(pty.ReadReport(&line, 2000) && line == "-") << c.name << ": " << line;
  }
  // Waiting for keys takes no processor time to speak of: the probe sleeps.
  EXPECT_LT(test::ProcessorTicks(pty.Pid()), 50) << "ticks of processor time used while waiting";
  pty.Signal(SIGTERM);
  pty.WaitExit();
}

TEST(TerminalInputTest, KeysOfTheKeyTableArriveAsTheirPcBytesInBothCursorKeyModes) {
  ExpectKeys("xterm-256color", {
                                   Key("Esc", {"1B"}),
                                   Key("Alt-X", {"00", "2D"}),
                                   {"Alt-Shift-X", "\x1bX", {"00", "2D"}},
                                   Key("F2", {"00", "3C"}),
                                   Key("Backspace", {"08"}),
                                   Key("Ctrl-H", {"08"}),
                                   Key("Ins", {"00", "52"}),
                                   Key("Del", {"00", "53"}),
                                   Key("F3", {"00", "3D"}),
                                   Key("Enter", {"0D"}),
                                   Key("F1", {"00", "3B"}),
                                   Key("F4", {"00", "3E"}),
                                   Key("Tab", {"09"}),
                                   Key("F5", {"00", "3F"}),
                                   Key("Up", {"00", "48"}),
                                   Key("Up in normal mode", {"00", "48"}),
                                   Key("Down", {"00", "50"}),
                                   Key("Down in normal mode", {"00", "50"}),
                                   Key("Left", {"00", "4B"}),
                                   Key("Left in normal mode", {"00", "4B"}),
                                   Key("Right", {"00", "4D"}),
                                   Key("Right in normal mode", {"00", "4D"}),
                                   Key("Ctrl-Home", {"00", "77"}),
                                   Key("Ctrl-End", {"00", "75"}),
                                   Key("Home", {"00", "47"}),
                                   Key("Home in normal mode", {"00", "47"}),
                                   Key("End", {"00", "4F"}),
                                   Key("End in normal mode", {"00", "4F"}),
                                   Key("PgUp", {"00", "49"}),
                                   Key("PgDn", {"00", "51"}),
                                   Key("Ctrl-Left", {"00", "73"}),
                                   Key("Ctrl-Right", {"00", "74"}),
                                   // Keys the table holds without a role, for the key list.
                                   Key("Shift-Tab", {"00", "0F"}),
                                   Key("F6", {"00", "40"}),
                                   Key("F10", {"00", "44"}),
                                   Key("F12", {"00", "86"}),
                                   Key("Ctrl-PgUp", {"00", "84"}),
                                   // Characters.
                                   {"Ctrl-A", "\x01", {"01"}},
                                   {"UTF-8 e acute", "\xc3\xa9", {"82"}},
                                   {"UTF-8 box corner", "\xe2\x95\x94", {"C9"}},
                                   {"UTF-8 without CP437 form", "\xe2\x82\xac", {}},
                                   {"Esc then a digit",
                                    "\x1b"
                                    "5",
                                    {"1B", "35"}},
                                   {"Esc then Esc", "\x1b\x1b", {"1B", "1B"}},
                                   // A key split across reads, the rest within the escape delay.
                                   {"Split sequence", "\x1b[", {"00", "73"}, "1;5D"},
                                   {"Split after Esc", "\x1b", {"00", "53"}, "[3~"},
                               });
}

TEST(TerminalInputTest, ModifiedKeysMissingFromTheDescriptionUseXtermForms) {
  ExpectKeys("xterm-r6", {
                             Key("Ctrl-Home", {"00", "77"}),
                             Key("Ctrl-End", {"00", "75"}),
                             Key("Ctrl-Left", {"00", "73"}),
                             Key("Ctrl-Right", {"00", "74"}),
                         });
}

// A terminal whose description names the other cursor-key form.
TEST(TerminalInputTest, CursorKeysArriveInBothFormsWhateverTheDescriptionNames) {
  ExpectKeys("linux", {
                          {"Up as described", "\x1b[A", {"00", "48"}},
                          {"Up in the other form", "\x1bOA", {"00", "48"}},
                          {"Left in the other form", "\x1bOD", {"00", "4B"}},
                          {"Home as described", "\x1b[1~", {"00", "47"}},
                      });
}

// What terminals commonly send, whatever their description says: a vt100's
// description knows no Home, End, PgDn, Del or F5, and tmux sends Home and
// End as ESC [ 1 ~ and ESC [ 4 ~ under an xterm's name.
TEST(TerminalInputTest, KeysInTheirCommonFormsArriveWhateverTheDescriptionSays) {
  const std::vector<KeyCase> common = {
      {"Home", "\x1b[1~", {"00", "47"}},        {"End", "\x1b[4~", {"00", "4F"}},
      {"PgDn", "\x1b[6~", {"00", "51"}},        {"Del", "\x1b[3~", {"00", "53"}},
      {"F5", "\x1b[15~", {"00", "3F"}},         {"Home, rxvt", "\x1b[7~", {"00", "47"}},
      {"Ctrl-Left", "\x1b[1;5D", {"00", "73"}}, {"F1, linux", "\x1b[[A", {"00", "3B"}},
  };
  for (const char* type : {"vt100", "xterm-256color"}) ExpectKeys(type, common);
}

TEST(TerminalInputTest, KeysTheTableLacksAndMouseReportsAreDroppedWhole) {
  std::vector<KeyCase> cases;
  for (const char* name : {"Shift-F1", "Ctrl-F1", "Alt-A", "Alt-B", "Ctrl-Up", "Ctrl-Down",
                           "Ctrl-Del", "Alt-Left", "Alt-PgDn"}) {
    cases.push_back(Key(name, {}));
  }
  const std::vector<KeyCase> more = {
      {"Mouse press, SGR form", "\x1b[<0;10;5M", {}},
      {"Mouse release, SGR form", "\x1b[<0;10;5m", {}},
      {"Mouse press, old form", "\x1b[M !!", {}},
      {"Mouse press, decimal form", "\x1b[32;10;5M", {}},
      {"Unknown sequence", "\x1b[99;9~", {}},
      {"Alt-Up as Esc and Up", "\x1b" + Xterm("Up"), {}},
      {"Alt-F1 as Esc and F1", "\x1b" + Xterm("F1"), {}},
      {"Stray keys between characters",
       "a" + Xterm("Shift-F1") + Xterm("Alt-B") + Xterm("Ctrl-Down") + "\x1b[<0;10;5M" + "b",
       {"61", "62"}},
      // NUL is not the first byte of a PC key.
      {"Ctrl-Space", Xterm("Ctrl-Space"), {}},
      {"Ctrl-Space then a minus", Xterm("Ctrl-Space") + "-", {"2D"}},
      {"Ctrl-Space then a semicolon", Xterm("Ctrl-Space") + ";", {"3B"}},
      // Job control, not a character: here no stop (the probe's process
      // group has no shell), and nothing typed.
      {"Ctrl-Z", Xterm("Ctrl-Z"), {}},
  };
  cases.insert(cases.end(), more.begin(), more.end());
  ExpectKeys("xterm-256color", cases);
}

TEST(TerminalInputTest, AByteThatIsNotUtf8IsDroppedAlone) {
  std::vector<KeyCase> cases = {
      {"At the start of a read",
       "\xff"
       "ab",
       {"61", "62"}},
      {"In the middle of a read",
       "ab\xff"
       "cd",
       {"61", "62", "63", "64"}},
      {"A lead byte before letters", "gh\xe9ijk", {"67", "68", "69", "6A", "6B"}},
      {"At the end of a read", "ab\xff", {"61", "62"}},
      {"A lead byte ending a read, letters in the next",
       "ab\xe9",
       {"61", "62", "63", "64"},
       "",
       "cd"},
      {"A lone continuation byte",
       "a\x80"
       "b",
       {"61", "62"}},
      {"Overlong", "\xc0\xaf", {}},
      {"A surrogate", "\xed\xa0\x80", {}},
      {"Cut short before a character", "\xe9\xc3\xa9", {"82"}},
      {"Cut short before a key", "\xe9" + Xterm("Up"), {"00", "48"}},
      {"Cut short before Esc",
       "\xe2\x95\x1b"
       "5",
       {"1B", "35"}},
      // A valid character split across reads.
      {"Two bytes split", "\xc3", {"82"}, "", "\xa9"},
      {"Three bytes split", "\xe2", {"C9"}, "", "\x95\x94"},
      {"Three bytes split late", "\xe2\x95", {"C9"}, "", "\x94"},
  };
  // A long paste with one bad byte keeps every character around it.
  std::string paste;
  std::vector<std::string> pasted;
  for (int i = 0; i < 4200; ++i) {
    const char c = static_cast<char>('a' + i % 26);
    paste += c;
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", c);
    pasted.push_back(hex);
    if (i == 2100) paste += '\xe9';
  }
  cases.push_back({"A paste of 4200 characters and a bad byte", paste, pasted});
  ExpectKeys("xterm-256color", cases);
}

}  // namespace
}  // namespace orvane
