// After help the interrupted dialog reads on as if nothing had happened.
#include "messages/numbers.h"
#include "viewer_fixture.h"

namespace orvane::test::viewer {
namespace {

// The defaulted comparison also covers the order of both lists, so keys that are put back in
// another order count as a difference.
struct KeyboardState {
  std::vector<uint8_t> enabled;
  std::vector<std::pair<HotKeyHandler, int>> hot;
  bool operator==(const KeyboardState&) const = default;
};
KeyboardState Keyboard() {
  KeyboardState state;
  uint8_t list[EnabledKeyListSize];
  SaveEnabledKeys(list);
  // Copies just the entries before the end mark, so what lies behind it in the array never enters
  // a comparison; the hot keys end at a null handler in the same way.
  for (const uint8_t* k = list; *k != EndOfKeyList; ++k) state.enabled.push_back(*k);
  HotKeyRecord records[HotKeyListSize];
  SaveHotKeys(records);
  for (const HotKeyRecord* r = records; r->handler != nullptr; ++r)
    state.hot.push_back({r->handler, r->key});
  return state;
}

// Reads the bytes in effect, which shows a change in the set's contents that its number alone
// would not.
std::vector<uint8_t> ActiveSet() {
  std::vector<uint8_t> bytes;
  for (int16_t i = 0; i < AttributeIndexCount; ++i) bytes.push_back(AttributeByte(i));
  return bytes;
}

TEST_F(ViewerTest, TheDialogUnderneathGetsItsScreenFocusSetAndKeysBack) {
  OpenTopics({.topics = {{1, {Page("Page one"), Page("Page two")}}}});
  PushHelpContext(1);
  Scribble();
  // The dialog: a framed window in set 1 with its cursor showing, reading
  // a few keys of its own.
  Type({"[F1]", "[Look]", "[PgDn]", "z", "[Look]", "[Ret]", "[PgDn]", "[Esc]", "[Esc]xy"});
  // Must follow Type, which enables every key; the short list gives help something to put back.
  const uint8_t dialogKeys[] = {KeyLeave, KeyReturn, KeyUp, KeyTab, EndOfKeyList};
  RestoreEnabledKeys(dialogKeys);
  ASSERT_EQ(PushAttributeSet(1), 0);
  WindowHandle dialog = OpenWindow(3, 5, 10, 30, 8, 28, 1, nullptr, 0, 1, 3, 1, 0);
  ASSERT_GE(dialog, 0);
  SelectWindow(dialog);
  WriteText(0, 0, "The dialog", 1, 10);
  SetWindowCursor(2, 4);
  RefreshWindow();

  // Taken when the dialog is complete and before F1 is read, so any later difference comes from
  // help.
  const std::vector<uint8_t> screen = Snapshot();
  const ScreenCursor cursor = GetScreenCursor();
  const std::vector<uint8_t> set = ActiveSet();
  const KeyboardState keys = Keyboard();

  EXPECT_EQ(DialogReads(), "c78");
  EXPECT_EQ(DialogReads(), "c79") << "what was typed after help is still there";

  // The first look is page one, the second the summary over page two. The last PgDn then brings up
  // the end message, which takes the first Esc; the second Esc leaves help.
  ASSERT_EQ(looks.size(), 2u);
  EXPECT_EQ(looks[0].helpKeyState, KeyEnabled) << "F1 is an ordinary key in help";
  EXPECT_EQ(looks[0].quitKeyState, KeyHot);
  EXPECT_EQ(Snapshot(), screen);
  const ScreenCursor now = GetScreenCursor();
  EXPECT_EQ(now.row, cursor.row);
  EXPECT_EQ(now.column, cursor.column);
  EXPECT_EQ(now.visible, cursor.visible);
  EXPECT_EQ(CurrentWindow(nullptr), dialog);
  EXPECT_EQ(CurrentAttributeSet(), 1);
  EXPECT_EQ(ActiveSet(), set);
  EXPECT_EQ(Keyboard(), keys);
  EXPECT_EQ(KeyState(KeyHelp), KeyHot);
  EXPECT_EQ(PendingInputCount(), 0);
  // The attribute-set stack holds what it held: the dialog's push alone.
  EXPECT_EQ(PopAttributeSet(), 0);
  EXPECT_EQ(CurrentAttributeSet(), 0);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(ViewerTest, InApplicationModeHelpRunsInRunTimeModeAndGoesBack) {
  OpenTopics({.topics = {{1, {Page("Page one")}}}});
  PushHelpContext(1);
  Type({"[Look]", "[Esc]x"});
  SetApplicationIdle(nullptr);
  // Taken after the switch to application mode, since that state is what must come back.
  const KeyboardState keys = Keyboard();

  ShowHelp();
  ASSERT_EQ(looks.size(), 1u);
  EXPECT_EQ(looks[0].applicationMode, 0);
  EXPECT_EQ(looks[0].helpKeyState, KeyEnabled);
  EXPECT_EQ(InApplicationMode(), 1);
  EXPECT_EQ(Keyboard(), keys) << "the application's relays are bound again";
  EXPECT_EQ(DialogReads(), "c78");
}

TEST_F(ViewerTest, AFullAttributeSetStackKeepsTheCallersSets) {
  OpenTopics({.topics = {{1, {Page("Page one")}}}});
  PushHelpContext(1);
  // Fills the stack with sets 0 and 1 in turn, so that a lost entry shows as the wrong set when
  // they are popped.
  for (int i = 0; i < AttributeStackDepth; ++i) ASSERT_EQ(PushAttributeSet(i % 2), 0);
  const int16_t current = CurrentAttributeSet();
  Type({"[F1]", "[Esc]x"});
  EXPECT_EQ(DialogReads(), "c78");
  EXPECT_EQ(CurrentAttributeSet(), current);
  // The "2" is the set help could not push; help still opens and leaves on Esc.
  EXPECT_EQ(Reports(), (std::vector<Report>{{'M', MessageAttributeStackFull, 0, 3, {"2"}}}));
  // The help did not pop one of the caller's pushes.
  for (int i = AttributeStackDepth; i-- > 0;) {
    ASSERT_EQ(PopAttributeSet(), 0);
    // After entry i is popped the one below it counts, which was pushed as (i - 1) % 2; below the
    // last lies set 0.
    EXPECT_EQ(CurrentAttributeSet(), i == 0 ? 0 : (i - 1) % 2);
  }
}

}  // namespace
}  // namespace orvane::test::viewer
