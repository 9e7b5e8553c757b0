// The no-help box: where the stack gives no topic, or the topic no pages.
#include "messages/numbers.h"
#include "viewer_fixture.h"

namespace orvane::test::viewer {
namespace {

// The box, 7 x 40 centred: rows 9 to 15, columns 20 to 59.
const std::vector<std::string> kNoHelpBox = {
    "a--------------------------------------b", "|No help is available here.            |",
    "|                                      |", "|Press Esc to go back to your work.    |",
    "|                                      |", "|                                      |",
    "c--------------------------------------d",
};

TEST_F(ViewerTest, WhereThereIsNoTopicOrNoPageTheNoHelpBoxSaysSo) {
  struct Case {
    const char* what;
    void (*stack)();
  } cases[] = {
      {"an empty stack", [] {}},
      {"the error box's no-help topic", [] { PushHelpContext(NoHelpTopic); }},
      {"more dialogs than the stack holds",
       [] {
         // One push more than fits is only counted, and CurrentHelpContext still gives 1, a topic
         // that has a page. The box therefore shows that the viewer heeds the overflow instead of
         // opening an outer dialog's help.
         for (int i = 0; i < HelpContextStackSize + 1; ++i) PushHelpContext(1);
       }},
      {"a topic of the file without pages", [] { PushHelpContext(2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Opening the file also empties the stack, so this comes before the case's own pushes. The
    // count of 3 makes topic 2 valid although it has no pages.
    OpenTopics({.count = 3, .topics = {{1, {Page("Page one")}}}});
    c.stack();
    Scribble();
    const std::vector<uint8_t> before = Snapshot();
    looks.clear();
    // Drops the stack-full warning that the third case has just caused.
    Reports().clear();
    Type({"[F1]", "[Look]", "[Esc]x"});
    // 0x78 is the "x" typed right after Esc: help took its own keys and left the next one to the
    // dialog.
    EXPECT_EQ(DialogReads(), "c78");
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_EQ(Area(looks[0], 9, 20, 7, 40), kNoHelpBox);
    EXPECT_TRUE(AreaAttribute(looks[0], 9, 20, 7, 40, kHelpByte));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(Reports().empty());
  }
}

TEST_F(ViewerTest, TheNoHelpBoxTakesTheKeysOfAPage) {
  PushHelpContext(NoHelpTopic);
  // The looks fall on the box, after Tab and F1, on the PgDn message, on the PgUp message, on the
  // summary that "q" brings up, and on the box again. The runs of three empty chunks wait each
  // message out.
  Type({"[F1]", "[Look]", "[Tab]",  "[F1]",   "[Look]", "[PgDn]", "[Look]",
        "",     "",       "",       "[PgUp]", "[Look]", "",       "",
        "",     "q",      "[Look]", "[Ret]",  "[Look]", "[Esc]x"});
  EXPECT_EQ(DialogReads(), "c78");
  ASSERT_EQ(looks.size(), 6u);
  EXPECT_EQ(looks[1].cells, looks[0].cells) << "Tab and F1 do nothing";
  // The box has no pages to turn, and Tab does nothing in it: neither
  // end-of-topic message would be true here.
  const std::string noOtherPage = GetMessage(MessageNoOtherPage);
  EXPECT_TRUE(Shows(looks[2], noOtherPage.substr(0, 16)));
  EXPECT_TRUE(Shows(looks[3], noOtherPage.substr(0, 16)));
  for (int look : {2, 3}) {
    // Also rules out a box that shows the right message together with one of the end-of-topic
    // ones.
    EXPECT_FALSE(Shows(looks[look], std::string(GetMessage(MessageFirstPage)).substr(0, 16)));
    EXPECT_FALSE(Shows(looks[look], std::string(GetMessage(MessageLastPage)).substr(0, 16)));
  }
  EXPECT_TRUE(Shows(looks[4], "Keys you can use here:"));
  EXPECT_TRUE(Shows(looks[4], "Help is already shown"));
  EXPECT_EQ(looks[5].cells, looks[0].cells);
}

}  // namespace
}  // namespace orvane::test::viewer
