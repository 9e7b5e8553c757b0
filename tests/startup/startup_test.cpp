// StartUp and ShutDown in this process, on the memory screen with scripted
// keys and the built data files: what is up after the start-up, a shut-down
// that undoes it once, and the quit question raised by the quit key.
#include "startup/startup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialogs/item_list.h"
#include "help/help_file.h"
#include "help/help_stack.h"
#include "keyboard/keyboard.h"
#include "keyboard/modes.h"
#include "messages/message_library.h"
#include "messages/numbers.h"
#include "messages/report.h"
#include "reporter/error_reporter.h"
#include "runtime/core/memory.h"
#include "runtime/screen/overlay_loader.h"
#include "runtime/screen/overlay_refusals.h"
#include "runtime/screen/screen.h"
#include "startup/quit.h"
#include "support/data_files.h"
#include "support/module_reset.h"
#include "support/scripted_input.h"
#include "windows/attributes.h"
#include "windows/window.h"

namespace orvane::test {
namespace {

const std::string kAltX = Bytes({0, 0x2D});

int releases = 0;
void CountRelease() {
  ++releases;
}

std::vector<uint8_t> ScreenCells() {
  std::vector<uint8_t> cells;
  for (int r = 0; r < ScreenRows(); ++r) {
    for (int c = 0; c < ScreenColumns(); ++c) {
      cells.push_back(ScreenCharacter(r, c));
      cells.push_back(ScreenAttribute(r, c));
    }
  }
  return cells;
}

bool ScreenShows(const std::string& text) {
  for (int r = 0; r < ScreenRows(); ++r) {
    std::string row;
    for (int c = 0; c < ScreenColumns(); ++c) row += static_cast<char>(ScreenCharacter(r, c));
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

// Seen by the run-time's idle routine, which runs while a dialog of the
// run-time waits for keys.
int questionsSeen = 0;
HelpTopic topicWhileAsking = 0;
int16_t LookForTheQuestion() {
  if (ScreenShows("Do you want to quit Edit?")) {
    ++questionsSeen;
    topicWhileAsking = CurrentHelpContext();
  }
  return 0;
}

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEveryModule();
    UseBuiltDataFiles();
    releases = 0;
    questionsSeen = 0;
  }
  void TearDown() override {
    ShutDown();
    ResetEveryModule();
  }

  // The keys arrive one chunk per wait, the first at once.
  void Start(std::vector<std::string> keys) {
    StartScript(std::move(keys));
    EnableSystemHelp();
    InstallShutDownRelease(CountRelease);
    StartUp(MessageQuitSubject, "EDITHLP.HLP");
  }
};

TEST_F(StartUpTest, BringsEveryLayerUp) {
  Start({});
  EXPECT_EQ(StartedUp(), 1);
  EXPECT_TRUE(OverlayLoaded());
  EXPECT_NE(ErrorWindowHandle(), NoWindow);
  EXPECT_GT(HelpTopicCount(0), 0);
  EXPECT_GT(HelpTopicCount(SystemHelpBit), 0);
  EXPECT_EQ(SharedScreenRows(), 25);
  EXPECT_EQ(SharedScreenColumns(), 80);
  EXPECT_EQ(CurrentAttributeSet(), 0);
  EXPECT_EQ(KeyState(KeyQuit), KeyHot);
  EXPECT_EQ(KeyState(KeyHelp), KeyHot);
  EXPECT_EQ(KeyState(KeyReturn), KeyEnabled);
  EXPECT_EQ(FirstItem(), nullptr);
  EXPECT_FALSE(GetScreenCursor().visible);
}

TEST_F(StartUpTest, ShutDownUndoesTheStartUpOnce) {
  Start({});
  OvlPutText(5, 5, "X", 0x4F, 1);
  ShutDown();
  EXPECT_EQ(StartedUp(), 0);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(ScreenCharacter(5, 5), ' ');
  EXPECT_EQ(ScreenAttribute(5, 5), ScreenAttribute(0, 0));
  EXPECT_EQ(ScreenAttribute(24, 79), ScreenAttribute(0, 0));
  EXPECT_EQ(GetScreenCursor().row, 0);
  EXPECT_EQ(GetScreenCursor().column, 0);
  EXPECT_FALSE(OverlayLoaded());
  EXPECT_EQ(ErrorWindowHandle(), NoWindow);
  EXPECT_EQ(HelpTopicCount(0), -1);

  // A second run, by a fatal path after the normal end, leaves all alone.
  OvlPutText(5, 5, "Y", 0x4F, 1);
  ShutDown();
  EXPECT_EQ(ScreenCharacter(5, 5), 'Y');
  EXPECT_EQ(releases, 1);
}

TEST_F(StartUpTest, FatalPathsRunTheShutDown) {
  Start({});
  RunShutDown();
  EXPECT_EQ(StartedUp(), 0);
  EXPECT_EQ(releases, 1);
}

// Not confirmed, the question leaves the screen, the keys, the mode and the
// help stack as they were, and the read that ran it goes on.
TEST_F(StartUpTest, QuitQuestionNotConfirmedReturnsToTheRead) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    bool applicationMode;
    HelpTopic quitTopic;  // 0: the default one
  };
  const Case cases[] = {
      {"no", {kAltX, "N", "\r", "a"}, false, 0},
      {"Esc", {kAltX, Bytes({0x1B}), "a"}, false, 1},
      {"no in application mode", {kAltX, "N", "\r", "a"}, true, 0},
      // The quit key while the question is open starts no second one: a
      // second question would take the no, and the "a" would go to it.
      {"quit key again", {kAltX, kAltX, "N", "\r", "a", Bytes({0x1B}), "b"}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.keys);
    InstallClockTick(LookForTheQuestion);
    if (c.applicationMode) {
      EnterApplicationMode();
    } else {
      EnterRunTimeMode();
    }
    if (c.quitTopic != 0) SetQuitHelpTopic(c.quitTopic);
    questionsSeen = 0;
    OvlPutText(3, 5, "before", 0x1E, 6);
    PushHelpContext(3);
    const std::vector<uint8_t> before = ScreenCells();
    uint8_t byte = 0;
    EXPECT_EQ(ReadKey(&byte), 0);
    EXPECT_EQ(byte, 'a');
    EXPECT_GT(questionsSeen, 0);
    EXPECT_EQ(topicWhileAsking, c.quitTopic != 0 ? c.quitTopic : TopicQuitDefault);
    EXPECT_EQ(ScreenCells() == before, true);
    EXPECT_EQ(CurrentHelpContext(), 3);
    EXPECT_EQ(HelpContextDepth(), 1);
    EXPECT_EQ(InApplicationMode(), c.applicationMode ? 1 : 0);
    EXPECT_EQ(KeyState(KeyQuit), KeyHot);
    EXPECT_EQ(CurrentAttributeSet(), 0);
    TearDown();
    SetUp();
  }
}

TEST_F(StartUpTest, QuitQuestionConfirmedShutsDownAndExitsWithZero) {
  EXPECT_EXIT(
      {
        Start({kAltX, "\r"});
        InstallShutDownRelease([] { std::fputs("shut down\n", stderr); });
        uint8_t byte = 0;
        ReadKey(&byte);
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "shut down");
}

// The subject may be a library text: the question's first half is kept
// apart from the buffer the subject's lookup fills.
TEST_F(StartUpTest, QuestionCompletedByItsSubject) {
  struct Case {
    MessageNumber subject;
    const char* question;
  };
  const Case cases[] = {
      {MessageQuitSubject, "Do you want to quit Edit?"},
      {MessageErrorWindowTitle, "Do you want to quit System Message"},
  };
  for (const Case& c : cases) {
    Start({Bytes({0x1B})});
    SetQuitSubject(c.subject);
    EXPECT_EQ(AskQuit(), 0);
    EXPECT_STREQ(GetMessage(FirstRegisteredMessage), c.question);
    TearDown();
    SetUp();
  }
}

// A question that cannot be shown must not trap the user in the program.
TEST_F(StartUpTest, QuestionThatCannotBeShownCountsAsConfirmed) {
  const std::string esc = Bytes({0x1B});
  Start({esc, esc, esc, esc});
  FailAllocationsAfter(0);
  int16_t confirmed = AskQuit();
  AllowAllocations();
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(KeyState(KeyQuit), KeyHot);
}

// Start-up prints the text of the overlay's refusal, with TERM.
TEST(TerminalRefusals, NameTheTextsOfTheirReasons) {
  const struct {
    int16_t result;
    MessageNumber message;
  } cases[] = {{OvlNotATerminal, MessageNotATerminal},
               {OvlTerminalTooSmall, MessageTerminalTooSmall},
               {OvlUnknownTerminal, MessageUnknownTerminal},
               {OvlCursorNotPlaceable, MessageCursorNotPlaceable},
               {0, 0},  // no refusal
               {-5, 0}};
  for (const auto& c : cases) EXPECT_EQ(TerminalRefusalMessage(c.result), c.message) << c.result;
}

}  // namespace
}  // namespace orvane::test
