// The error box on the memory screen with the built message library and
// error file: its cells for errors and messages at each severity, the
// screen and the focus put back, the help topic, the note, the keyboard
// mode, reports dropped while the window is closed, and the end of the
// program after a box of severity 1.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "messages/numbers.h"
#include "reporter_fixture.h"
#include "support/files.h"

namespace orvane::test::reporter {
namespace {

using ErrorBoxTest = ReporterFixture;

std::string Padded(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

// The whole box: frame, title, the inner rows given (from the inner left
// column), and the continue line on the last inner row.
std::vector<std::string> Box(const std::vector<std::string>& inner) {
  // Corners and edges are the characters BoxRows gives for the frame. The title is centred,
  // rounding down: (68 - 14) / 2 = 27 spaces before it.
  std::vector<std::string> rows = {
      "A" + std::string(68, '=') + "B",
      "!" + Padded(std::string(27, ' ') + "System Message", 68) + "!",
      "[" + std::string(68, '=') + "]",
  };
  // Rows past the end of inner are blank; entries after the thirteenth would not be compared, so a
  // case gives 13 at most.
  for (std::size_t r = 0; r < 13; ++r) {
    rows.push_back("!" + Padded(r < inner.size() ? inner[r] : "", 68) + "!");
  }
  rows.push_back("!" + Padded(std::string(23, ' ') + "Press Esc to continue", 68) + "!");
  rows.push_back("C" + std::string(68, '=') + "D");
  return rows;
}

// Each case makes one report with one Esc typed and checks the cells captured while the box waited
// for that key, then the screen after it closed. An error's box opens with an error block, a
// message's box with its details, and severity 9 gets the warning line.
TEST_F(ErrorBoxTest, BoxCellsForErrorsAndMessages) {
  ASSERT_EQ(OpenErrorFile(), 0);
  MessageNumber twoParagraphs = FirstRegisteredMessage;
  RegisterMessage(twoParagraphs, "First paragraph.\nSecond one, %s.");
  struct Case {
    const char* what;
    std::function<void()> report;
    std::vector<std::string> inner;
  };
  // One box row to a line.
  // clang-format off
  const std::vector<Case> cases = {
      {"error with a listed code, severity 2",
       [] { ReportError(ErrorHelpFileNotClosed, 5, SeverityError, {FormatArg::Text("EDITHLP.HLP")}); },
       {" Error:",
        "    A help file could not be closed (code 5)",
        "",
        " Details:",
        "    Access to \"EDITHLP.HLP\" is denied: it is read-only, a",
        "    directory, or protected.",
        "",
        " Severity:",
        "    Error: the action was not carried out."}},
      {"error with its own default detail, severity 3",
       [] { ReportError(ErrorNoMemory, 0, SeverityWarning, {FormatArg::Word(8191)}); },
       {" Error:",
        "    There is not enough memory (code 0)",
        "",
        " Details:",
        "    8191 bytes of memory were needed, and not that much is free.",
        "",
        " Severity:",
        "    Warning: you can go on working."}},
      {"error whose code is not listed, severity 2",
       [] { ReportError(ErrorWindowNotOpened, -7, SeverityError); },
       {" Error:",
        "    A window could not be opened (code -7)",
        "",
        " Details:",
        "    No further details are available.",
        "",
        " Severity:",
        "    Error: the action was not carried out."}},
      {"message, severity 3",
       [] { ShowMessage(MessageNoErrorEntry, SeverityWarning); },
       {" Details:",
        "    The system error file has no entry for the error being",
        "    reported.",
        "",
        " Severity:",
        "    Warning: you can go on working."}},
      {"message with lines of its own, severity 2",
       [=] { ShowMessage(twoParagraphs, SeverityError, {FormatArg::Text("indented")}); },
       {" Details:",
        "    First paragraph.",
        "    Second one, indented.",
        "",
        " Severity:",
        "    Error: the action was not carried out."}},
      {"message, another severity",
       [] { ShowMessage(0x8205, 9, {FormatArg::Text("SYS$MSG.DAT"), FormatArg::Word(256)}); },
       {" Details:",
        "    The file \"SYS$MSG.DAT\" ended before the 256 bytes asked for",
        "    were read: it is damaged, or it is not the version this program",
        "    needs.",
        "",
        " Severity:",
        "    Warning: you can go on working."}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scribble();
    std::vector<uint8_t> before = Snapshot();
    typist.looks.clear();
    std::string output = Typed("\x1b", c.report);
    ASSERT_EQ(typist.looks.size(), 1u);
    const std::vector<uint8_t>& seen = typist.looks[0].screen;
    EXPECT_EQ(BoxRows(seen), Box(c.inner));
    for (int r = kBoxTop; r < kBoxTop + kBoxHeight; ++r) {
      for (int col = kBoxLeft; col < kBoxLeft + kBoxWidth; ++col) {
        // A cell is two bytes, character then attribute, on rows of 80: row 1, column 2 has its
        // attribute at 2 * (1 * 80 + 2) + 1 = 165. The frame must have the same attribute as the
        // inside, and ASSERT stops at the first cell that differs.
        ASSERT_EQ(seen[2 * (r * 80 + col) + 1], kBoxByte) << "cell " << r << "," << col;
      }
    }
    EXPECT_EQ(output, "\a");  // one beep
    EXPECT_TRUE(Snapshot() == before) << "the screen is not as it was";
    EXPECT_EQ(ReporterDepth(), 0);
  }
}

// What the caller had is recorded before the report and compared after it: cells, current window,
// cursor and help depth. The look taken at the key shows what the box changes in between.
TEST_F(ErrorBoxTest, FocusAndHelpTopicComeBackAfterTheBox) {
  ASSERT_EQ(OpenErrorFile(), 0);
  Scribble();
  // A framed window above the box, whose frame the box dims while it shows.
  WindowHandle user = OpenWindow(0, 0, 5, 30, 3, 28, 1, nullptr, 1, 1, 1, 1, 0);
  ASSERT_GE(user, 0);
  SelectWindow(user);
  SetWindowCursor(1, 2);
  RefreshWindow();
  PushHelpContext(NoHelpTopic);
  std::vector<uint8_t> before = Snapshot();
  ScreenCursor cursor = GetScreenCursor();
  // Row 0, column 0 is the window's frame corner. Its attribute is byte 1 of a captured screen,
  // the byte compared at the key.
  const uint8_t frameByte = ScreenAttribute(0, 0);

  Typed("\x1b", [] { ReportError(ErrorNoMemory, 0, SeverityError, {FormatArg::Word(10)}); });

  ASSERT_EQ(typist.looks.size(), 1u);
  const Look& look = typist.looks[0];
  EXPECT_NE(look.screen[1], frameByte) << "the window under the box is not dimmed";
  EXPECT_EQ(look.helpDepth, 2);
  EXPECT_EQ(look.helpTopic, NoHelpTopic);
  EXPECT_TRUE(Snapshot() == before);
  EXPECT_EQ(CurrentWindow(nullptr), user);
  ScreenCursor after = GetScreenCursor();
  EXPECT_EQ(after.row, cursor.row);
  EXPECT_EQ(after.column, cursor.column);
  EXPECT_EQ(after.visible, cursor.visible);
  EXPECT_EQ(HelpContextDepth(), 1);
}

TEST_F(ErrorBoxTest, ALongDetailEndsWhereTheRowsRunOut) {
  ASSERT_EQ(OpenErrorFile(), 0);
  std::string text;
  for (int i = 0; i < 20; ++i) text += "line" + std::to_string(i) + "\n";
  RegisterMessage(FirstRegisteredMessage, text.c_str());
  Typed("\x1b", [] { ShowMessage(FirstRegisteredMessage, SeverityError); });
  ASSERT_EQ(typist.looks.size(), 1u);
  // The label on row 0, lines 0 to 11 below it; row 13 is the continue
  // line alone, and there is no severity block.
  std::vector<std::string> inner = {" Details:"};
  for (int i = 0; i < 12; ++i) inner.push_back("    line" + std::to_string(i));
  EXPECT_EQ(BoxRows(typist.looks[0].screen), Box(inner));
}

TEST_F(ErrorBoxTest, ATextFailingInsideTheBoxShowsItsBoxFirst) {
  // The library loses the severity line of severity 2, which only the
  // error's box asks for: its lookup reports while that box is being made.
  ResetMessageLibraryForTests();
  std::string library = FileBytes(dir_ / "SYS$MSG.DAT");
  const char signature[] = {0x1A, 0x01, 0x23, static_cast<char>(0xFA)};
  auto at = std::search(library.begin(), library.end(), signature, signature + 4);
  ASSERT_NE(at, library.end());
  // The index begins 7 bytes after the signature's start and has 4 bytes a text, so entry 8 is 7 +
  // 4 * 8 = 39 bytes on.
  std::size_t entry = static_cast<std::size_t>(at - library.begin()) + 7 + 4 * 0x0008;
  // Zeros in an index entry mean that the number has no text. Overwriting keeps the file's length
  // and all other offsets.
  std::fill_n(library.begin() + static_cast<std::ptrdiff_t>(entry), 4, 0);
  ASSERT_TRUE(WriteFileBytes(dir_ / "SYS$MSG.DAT", library));
  ASSERT_EQ(OpenMessageLibrary(), 0);
  ASSERT_EQ(OpenErrorFile(), 0);

  // The first Esc closes the report of the missing text, the second the error's box, whose
  // Severity label then has no line below it.
  Typed("\x1b\x1b", [] { ReportError(ErrorNoMemory, 0, SeverityError, {FormatArg::Word(5)}); });
  ASSERT_EQ(typist.looks.size(), 2u);
  EXPECT_EQ(typist.looks[0].depth, 2);
  EXPECT_EQ(
      BoxLines(typist.looks[0].screen),
      (std::vector<std::string>{
          "Details:", "The system message file has no text for a message that was", "asked for.",
          "Severity:", "Warning: you can go on working.", "Press Esc to continue"}));
  // Nothing of the first box shows through the error's.
  EXPECT_EQ(BoxLines(typist.looks[1].screen),
            (std::vector<std::string>{"Error:", "There is not enough memory (code 0)", "Details:",
                                      "5 bytes of memory were needed, and not that much is free.",
                                      "Severity:", "Press Esc to continue"}));
}

// Takes the place of the help viewer and makes a report while another box is still waiting.
void ReportFromHelp() {
  ShowMessage(MessageNoErrorEntry, SeverityWarning);
}

TEST_F(ErrorBoxTest, ABoxWaitingForItsKeyComesBackAfterAReportMadeMeanwhile) {
  ASSERT_EQ(OpenErrorFile(), 0);
  InstallShowHelp(ReportFromHelp);
  EnterRunTimeMode();
  Scribble();
  std::vector<uint8_t> before = Snapshot();
  // F1 while the error's box waits reports; Esc closes that report, Esc the error.
  Typed(std::string("\0\x3b\x1b\x1b", 4),
        [] { ReportError(ErrorNoMemory, 0, SeverityError, {FormatArg::Word(5)}); });
  // One look for each byte typed: F1 is two bytes, a zero and 0x3B, so looks 0 and 1 belong to it,
  // look 2 to the inner report and look 3 to the error's box again. The leading zero is why the
  // string is built with an explicit length.
  ASSERT_EQ(typist.looks.size(), 4u);
  EXPECT_EQ(typist.looks[2].depth, 2);
  EXPECT_EQ(BoxLines(typist.looks[2].screen)[1],
            "The system error file has no entry for the error being");
  EXPECT_EQ(BoxRows(typist.looks[3].screen), BoxRows(typist.looks[0].screen));
  EXPECT_TRUE(Snapshot() == before);
}

// The box treats the two differently: the note stays closed afterwards, while application mode
// reads 0 at the keys and is put back at the end.
TEST_F(ErrorBoxTest, TheNoteClosesAndApplicationModeIsLeftWhileTheBoxShows) {
  ASSERT_EQ(OpenErrorFile(), 0);
  struct Case {
    bool application;
    std::vector<int16_t> modesSeen;  // at each box's key
  };
  // An error without an entry shows two boxes, one inside the other.
  for (const Case& c : {Case{true, {0, 0}}, Case{false, {0, 0}}}) {
    SCOPED_TRACE(c.application ? "application mode" : "run-time mode");
    typist.looks.clear();
    if (c.application) EnterApplicationMode();
    ShowPlainNote(0, 0);
    // Without this the later check for -1 would also pass if no note had opened.
    ASSERT_NE(NoteWindow(), -1);
    Typed("\x1b\x1b", [] { ReportError(0x807F, 1, SeverityWarning); });
    ASSERT_EQ(typist.looks.size(), 2u);
    EXPECT_EQ(NoteWindow(), -1);
    std::vector<int16_t> modes;
    for (const Look& look : typist.looks) modes.push_back(look.applicationMode);
    EXPECT_EQ(modes, c.modesSeen);
    EXPECT_EQ(InApplicationMode(), c.application ? 1 : 0);
    // The run-time case sets no mode itself, so the mode has to be put back before it starts.
    EnterRunTimeMode();
  }
}

TEST_F(ErrorBoxTest, ReportsAreDroppedWhileTheWindowIsClosed) {
  // Makes an error and a message report in a state without an error window and expects no key
  // wait, no beep and an unchanged screen.
  auto dropped = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(ErrorWindowHandle(), NoWindow);
    Scribble();
    std::vector<uint8_t> before = Snapshot();
    std::string output = Typed("\x1b", [] {
      ReportError(ErrorNoMemory, 0, SeverityError, {FormatArg::Word(1)});
      ShowMessage(MessageNoErrorEntry, SeverityWarning);
    });
    EXPECT_TRUE(typist.looks.empty());
    EXPECT_EQ(output, "");
    EXPECT_TRUE(Snapshot() == before);
    // No box has read the Esc, so it is taken away before it can serve as a key in a later round.
    script.ready.clear();
  };
  dropped("before the file is opened");
  // Removing the file makes the open fail; it also frees the name for the copy below, as copy_file
  // does not overwrite by default.
  fs::remove(dir_ / "SYS$ERR.DAT");
  ASSERT_EQ(OpenErrorFile(), -1);
  dropped("after the file failed to open");
  fs::copy_file(fs::path(ORVANE_BUILD_DIR) / "SYS$ERR.DAT", dir_ / "SYS$ERR.DAT");
  ASSERT_EQ(OpenErrorFile(), 0);
  EXPECT_NE(ErrorWindowHandle(), NoWindow);
  CloseErrorFile();
  dropped("after the file was closed");
}

// Runs as the shut-down routine and puts the last box on a single line for the pattern to match.
// Handle 1 is pointed at standard error in the child, which is where a death test reads its text.
void PrintWhatWasSeen() {
  std::string line = "shut down after " + std::to_string(typist.looks.size()) + " key:";
  if (!typist.looks.empty()) {
    for (const std::string& s : BoxLines(typist.looks.back().screen)) line += " " + s;
  }
  line += "\n";
  DosWrite(1, line.data(), static_cast<uint16_t>(line.size()));
}

TEST_F(ErrorBoxTest, SeverityOneEndsTheProgramAfterTheKey) {
  // The threadsafe style starts the test program anew for each EXPECT_EXIT and runs this test
  // again up to the statement, so the child has the error file open and the routine installed.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ASSERT_EQ(OpenErrorFile(), 0);
  InstallShutDown(PrintWhatWasSeen);
  const std::vector<std::function<void()>> reports = {
      [] { ReportError(ErrorListNotRestored, 0, SeverityFatal); },
      [] { ShowMessage(0x8207, SeverityFatal); },
  };
  // Both reports have severity 1. The pattern skips their differing texts but fixes the severity
  // and continue lines; the count of 1 key shows that the box waited for Esc before the program
  // ended with code 1.
  for (const auto& report : reports) {
    EXPECT_EXIT(
        {
          dup2(2, 1);
          script.ready = "\x1b";
          report();
        },
        ::testing::ExitedWithCode(1),
        "shut down after 1 key: .*Severity: Fatal error: the Orvane Editor ends when you press "
        "Esc\\. Press Esc to continue\n");
  }
}

}  // namespace
}  // namespace orvane::test::reporter
