// Hot keys inside every kind of read, their saving and restoring, and the
// two modes that decide where help, quit and idle go.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "keyboard/keyboard.h"
#include "keyboard/modes.h"
#include "support/module_reset.h"
#include "support/scripted_input.h"

namespace orvane {
namespace {

using test::Bytes;

// Checks that a hot key's handler runs while a read is under way without disturbing that read,
// that saved bindings come back, and where help, quit and idle lead in each mode. A test loads
// scripted input, sets key states and bindings, reads through the helpers and compares short
// texts: K with a decimal key number, c with a byte in hex. Handlers leave their trace in the
// file-level strings helpSaw and modeLog, so a test clears the one it checks before reading.
// TearDown resets the modules, since bindings and modes would otherwise carry over into the next
// test.
class HotKeys : public ::testing::Test {
 protected:
  void TearDown() override { test::ResetEveryModule(); }
};

const std::string kF1 = Bytes({0, 0x3B});
const std::string kDown = Bytes({0, 0x50});
const std::string kPageUp = Bytes({0, 0x49});

std::vector<uint8_t> EnabledKeys() {
  uint8_t list[EnabledKeyListSize];
  SaveEnabledKeys(list);
  std::vector<uint8_t> keys;
  // The list carries no count: EndOfKeyList alone stops the walk, so the buffer needs room for it
  // behind the key numbers.
  for (const uint8_t* k = list; *k != EndOfKeyList; ++k) keys.push_back(*k);
  return keys;
}

// The help key's handler opens a dialog of its own, as the help viewer does:
// it installs its own keys, reads one key and puts the reader's keys back.
std::string helpSaw;
void DialogHandler() {
  uint8_t saved[EnabledKeyListSize];
  SaveEnabledKeys(saved);
  // In the first test the reader has KeyDown off, so K13 can come back only if this list is in
  // force during the nested read.
  const uint8_t own[] = {KeyDown, EndOfKeyList};
  RestoreEnabledKeys(own);
  helpSaw += test::ReadKeys(1) + ";";
  // Without this the reader's KeyPageUp would stay off, and the ReadLogicalKey case could not end
  // with K20.
  RestoreEnabledKeys(saved);
}

TEST_F(HotKeys, RunInsideEveryReadAndLeaveTheReaderUndisturbed) {
  struct Case {
    const char* what;
    std::string typed;  // F1 first, then the key the handler reads, then the reader's
    std::function<std::string()> read;
    const char* got;
  } cases[] = {
      {"ReadKey", kF1 + kDown + "x", [] { return test::ReadKeys(1); }, "c78"},
      {"KeyPending, then ReadKey", kF1 + kDown + "x", test::PendingThenReadKey, "1 c78"},
      {"ReadLogicalKey", kF1 + kDown + "x" + kPageUp,
       [] {
         // The x is dropped as a character, so the read goes on to KeyPageUp, key 20.
         uint8_t key = 0;
         int16_t result = ReadLogicalKey(&key);
         return test::Describe(result, key);
       },
       "K20"},
      {"WaitAnyKey", kF1 + kDown + "x", [] { return test::AndPending(WaitAnyKey()); }, "0 0"},
      {"WaitLeaveKey", kF1 + kDown + "x\x1b", [] { return test::AndPending(WaitLeaveKey()); },
       "0 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::StartScript({c.typed});
    const uint8_t readerKeys[] = {KeyLeave, KeyPageUp, EndOfKeyList};
    RestoreEnabledKeys(readerKeys);
    BindHotKey(KeyHelp, DialogHandler);
    helpSaw.clear();
    EXPECT_EQ(c.read(), c.got);
    EXPECT_EQ(helpSaw, "K13;") << "the handler read the key typed after F1";
    EXPECT_EQ(EnabledKeys(), (std::vector<uint8_t>{KeyLeave, KeyPageUp}));
    EXPECT_EQ(KeyState(KeyHelp), KeyHot);
  }
}

// One ReadKeys(1) takes in the whole script: F1 runs the handler, which reads 0 50 as K13, the
// second pair does the same, and 0D is left to come back as K7.
TEST_F(HotKeys, AHotKeyTypedTwiceRunsTwiceAndATypedAheadKeyStillArrives) {
  test::StartScript({kF1 + kDown + kF1 + kDown + "\r"});
  BindHotKey(KeyHelp, DialogHandler);
  helpSaw.clear();
  EXPECT_EQ(test::ReadKeys(1), "K7");
  EXPECT_EQ(helpSaw, "K13;K13;");
}

void HandlerA() {}
void HandlerB() {}

// Gives the saved bindings as pairs that can be compared, in the order SaveHotKeys wrote them. A
// null handler ends the list rather than a key number, so key 0 can be bound too.
std::vector<std::pair<int, HotKeyHandler>> HotBindings() {
  HotKeyRecord records[HotKeyListSize];
  SaveHotKeys(records);
  std::vector<std::pair<int, HotKeyHandler>> bindings;
  for (const HotKeyRecord* r = records; r->handler != nullptr; ++r) {
    bindings.emplace_back(r->key, r->handler);
  }
  return bindings;
}

TEST_F(HotKeys, SaveAndRestoreGiveBackTheSameBindings) {
  test::StartScript({});
  BindHotKey(KeyHelp, HandlerA);
  BindHotKey(KeyQuit, HandlerB);
  HotKeyRecord saved[HotKeyListSize];
  SaveHotKeys(saved);
  const auto before = HotBindings();
  EXPECT_EQ(before,
            (std::vector<std::pair<int, HotKeyHandler>>{{KeyQuit, HandlerB}, {KeyHelp, HandlerA}}));

  // A component makes the help key an ordinary key of its own and binds another.
  const uint8_t own[] = {KeyHelp, KeyUp, EndOfKeyList};
  RestoreEnabledKeys(own);
  BindHotKey(30, HandlerA);
  EXPECT_EQ(KeyState(KeyHelp), KeyEnabled);

  // Restoring replaces the whole set instead of adding to it: help turns from enabled to hot
  // again, and key 30, which the saved list lacks, goes off.
  RestoreHotKeys(saved);
  EXPECT_EQ(HotBindings(), before);
  EXPECT_EQ(KeyState(30), KeyOff);

  ClearHotKeys();
  EXPECT_TRUE(HotBindings().empty());
  EXPECT_EQ(KeyState(KeyHelp), KeyOff);

  // The bindings are put back first so that the empty list has something to remove.
  RestoreHotKeys(saved);
  const HotKeyRecord none[] = {{nullptr, 0}};
  RestoreHotKeys(none);
  EXPECT_TRUE(HotBindings().empty()) << "an empty list leaves no key hot";
}

TEST_F(HotKeys, BindingNoHandlerTurnsTheKeyOff) {
  test::StartScript({kF1 + "x"});
  BindHotKey(KeyHelp, HandlerA);
  BindHotKey(KeyHelp, nullptr);
  EXPECT_EQ(KeyState(KeyHelp), KeyOff);
  EXPECT_TRUE(HotBindings().empty());
  EXPECT_EQ(test::ReadKeys(1), "c78") << "the key is swallowed, not run";
}

// --- Modes ------------------------------------------------------------------------

std::string modeLog;
// Logs each turn it gets. The expected logs hold no "clock;" or "app;" entry because the scripted
// keys are ready at once and no poll comes back empty.
int16_t ClockTick() {
  modeLog += "clock;";
  return 0;
}
int16_t AppIdle() {
  modeLog += "app;";
  return 0;
}
// What the help viewer and the quit question see when they run.
void Observe(const char* who) {
  IdleRoutine idle = nullptr;
  // Starts at 1 so that a flag GetIdleRoutine failed to write would show up as " before" in the
  // log.
  int16_t before = 1;
  int16_t enabled = GetIdleRoutine(&idle, &before);
  modeLog += std::string(who) + (InApplicationMode() ? " app" : " run-time") +
             (idle == ClockTick ? " clock"
              : idle == AppIdle ? " app-idle"
                                : " other") +
             (enabled ? "" : " off") + (before ? " before" : "") + ";";
}
void ShowHelpStub() {
  Observe("help");
}
void QuitStub() {
  Observe("quit");
}

TEST_F(HotKeys, ModesRouteHelpQuitAndIdle) {
  test::StartScript({kF1 + Bytes({0, 0x2D}) + "x"});
  InstallShowHelp(ShowHelpStub);
  InstallQuitHandler(QuitStub);
  InstallClockTick(ClockTick);
  modeLog.clear();

  SetApplicationIdle(AppIdle);
  EXPECT_EQ(InApplicationMode(), 1);
  Observe("reader");
  EXPECT_EQ(test::ReadKeys(1), "c78");
  // The second look shows that the relays, which ran help and quit in run-time mode with the clock
  // as idle routine, have put application mode and its own idle routine back.
  Observe("reader");
  EXPECT_EQ(modeLog,
            "reader app app-idle;help run-time clock;quit run-time clock;reader app app-idle;");

  modeLog.clear();
  EnterRunTimeMode();
  EXPECT_EQ(InApplicationMode(), 0);
  test::script.ready = kF1 + "y";
  EXPECT_EQ(test::ReadKeys(1), "c79");
  EXPECT_EQ(modeLog, "help run-time clock;") << "bound directly, no relay";
}

TEST_F(HotKeys, ModesWithNothingInstalledLeaveTheKeysOff) {
  test::StartScript({kF1 + Bytes({0, 0x2D}) + "x"});
  SetApplicationIdle(nullptr);
  EXPECT_EQ(KeyState(KeyHelp), KeyHot) << "the relay is there";
  EXPECT_EQ(test::ReadKeys(1), "c78") << "the relays run nothing and come back";
  EXPECT_EQ(InApplicationMode(), 1);
  EnterRunTimeMode();
  EXPECT_EQ(KeyState(KeyHelp), KeyOff);
  EXPECT_EQ(KeyState(KeyQuit), KeyOff);
  // F1 is ready but swallowed, and y comes only with a sleep, so the read sleeps exactly once and
  // leaves one timeout to check.
  test::script.ready = kF1;
  test::Arrive({"y"});
  EXPECT_EQ(test::ReadKeys(1), "c79");
  EXPECT_EQ(test::script.waitTimeouts, std::vector<int>{-1}) << "a null idle routine has no turns";
}

}  // namespace
}  // namespace orvane
