#include "help/help_stack.h"

#include "help_fixture.h"
#include "messages/numbers.h"

namespace orvane::test {
namespace {

// Both files open: the application's with 8 topics, the system's with 0x20.
class HelpStackTest : public HelpTest {
 protected:
  void SetUp() override {
    // The counts set the limits used below: 7 is the application's last topic and 0x801F the
    // system's. Both files are on disk, and system help is enabled, before the open that reads
    // them.
    HelpTest::SetUp();
    HelpLayout app, sys;
    app.count = 8;
    app.topics[1] = {{" one"}};
    sys.count = 0x20;
    sys.topics[0x16] = {{" sixteen"}};
    Write("EDITHLP.HLP", HelpBytes(app));
    Write("sys$help.dat", HelpBytes(sys));
    EnableSystemHelp();
    ASSERT_EQ(OpenHelpFiles("EDITHLP.HLP"), 0);
  }
};

Report Full(HelpTopic topic) {
  // The report carries the topic as a signed 16-bit number, so 0x8016 is expected as "-32746".
  return {'M', MessageHelpStackFull, 0, 3, {std::to_string(int16_t(topic))}};
}
const Report kEmpty = {'M', MessageHelpStackEmpty, 0, 3, {}};

TEST_F(HelpStackTest, PushesBeyondTheTwentyFifthAreCountedAndPairWithPops) {
  // A real topic refused for lack of room brings a warning; NoHelpTopic is counted in silence.
  for (HelpTopic extra : {HelpTopic{0x8016}, NoHelpTopic}) {
    SCOPED_TRACE(extra);
    ClearHelpContext();
    Reports().clear();
    // Topics alternate, so the 25th push (i = 24) leaves 1 on top with 0x8005 right below it.
    for (int i = 0; i < HelpContextStackSize; ++i) PushHelpContext(i % 2 == 0 ? 1 : 0x8005);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(PushHelpContext(extra), 0);
    EXPECT_EQ(Reports(),
              extra == NoHelpTopic ? std::vector<Report>{} : std::vector<Report>{Full(extra)});
    EXPECT_EQ(HelpContextDepth(), 25);
    EXPECT_EQ(HelpContextOverflow(), 1);
    EXPECT_EQ(CurrentHelpContext(), 1);  // the 25th; the overflow is not consulted
    PushHelpContext(NoHelpTopic);        // deeper still: counted, no warning
    EXPECT_EQ(HelpContextOverflow(), 2);
    Reports().clear();
    // These two pops only take the overflow from 2 to 0.
    PopHelpContext();
    PopHelpContext();
    EXPECT_EQ(HelpContextOverflow(), 0);
    EXPECT_EQ(HelpContextDepth(), 25);
    EXPECT_EQ(CurrentHelpContext(), 1);
    PopHelpContext();
    EXPECT_EQ(CurrentHelpContext(), 0x8005);
    // One real entry is already gone, so this loop pops the other 24.
    for (int i = 1; i < HelpContextStackSize; ++i) EXPECT_EQ(PopHelpContext(), 0);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(HelpContextDepth(), 0);
    EXPECT_EQ(CurrentHelpContext(), NoHelpTopic);
    EXPECT_EQ(PopHelpContext(), 0);
    EXPECT_EQ(Reports(), std::vector<Report>{kEmpty});
    EXPECT_EQ(HelpContextDepth(), 0);
    EXPECT_EQ(HelpContextOverflow(), 0);
  }
}

TEST_F(HelpStackTest, TopicsAreCheckedAgainstTheirFiles) {
  struct Case {
    HelpTopic topic;
    bool systemOpen;
    HelpTopic pushed;
    std::vector<Report> reports;
  } cases[] = {
      {7, true, 7, {}},            // the last of 8, without help: the viewer says so
      {0x801F, true, 0x801F, {}},  // the last of 0x20
      {8, true, NoHelpTopic, {{'M', MessageTopicBeyondFile, 0, 3, {"8", "8"}}}},
      {0x8020,
       true,
       NoHelpTopic,
       {{'M', MessageTopicBeyondFile, 0, 3, {std::to_string(int16_t(0x8020)), "32"}}}},
      {0x8005, false, NoHelpTopic, {}},  // its file is closed: silently no help
      {NoHelpTopic, true, NoHelpTopic, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.topic);
    ResetHelpFileForTests();
    if (c.systemOpen) EnableSystemHelp();
    ASSERT_EQ(OpenHelpFiles("EDITHLP.HLP"), 0);
    Reports().clear();
    PushHelpContext(c.topic);
    EXPECT_EQ(CurrentHelpContext(), c.pushed);
    EXPECT_EQ(HelpContextDepth(), 1);  // a refused topic still pairs with its pop
    EXPECT_EQ(Reports(), c.reports);
    ClearHelpContext();
    ReplaceHelpContext(c.topic);
    EXPECT_EQ(CurrentHelpContext(), c.pushed);
  }
}

TEST_F(HelpStackTest, ReplaceFollowsTheTopOrPushesOnAnEmptyStack) {
  ReplaceHelpContext(1);
  EXPECT_EQ(HelpContextDepth(), 1);
  EXPECT_EQ(CurrentHelpContext(), 1);
  PushHelpContext(0x8016);
  ReplaceHelpContext(2);
  EXPECT_EQ(HelpContextDepth(), 2);
  EXPECT_EQ(CurrentHelpContext(), 2);
  PopHelpContext();
  EXPECT_EQ(CurrentHelpContext(), 1);

  // While pushes are only counted, the top belongs to an outer dialog.
  for (int i = 1; i < HelpContextStackSize; ++i) PushHelpContext(3);
  PushHelpContext(NoHelpTopic);
  // The stack held 1 after the pop; 24 pushes of 3 filled it and the next was only counted. The
  // replace belongs to that uncounted level, so 5 must not overwrite the 3 on top.
  ReplaceHelpContext(5);
  EXPECT_EQ(HelpContextDepth(), 25);
  EXPECT_EQ(HelpContextOverflow(), 1);
  EXPECT_EQ(CurrentHelpContext(), 3);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(HelpStackTest, OpeningTheHelpFilesEmptiesTheStack) {
  // Thirty pushes leave 25 entries and an overflow of 5, so the open has both to clear.
  for (int i = 0; i < 30; ++i) PushHelpContext(1);
  ASSERT_EQ(OpenHelpFiles("EDITHLP.HLP"), 0);
  EXPECT_EQ(HelpContextDepth(), 0);
  EXPECT_EQ(HelpContextOverflow(), 0);
  Reports().clear();
  PopHelpContext();
  EXPECT_EQ(Reports(), std::vector<Report>{kEmpty});
}

}  // namespace
}  // namespace orvane::test
