// The idle routine: when it runs around the polls, input it pushes, its
// failures, and the bounded sleeps that keep its turns coming.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "keyboard/keyboard.h"
#include "support/module_reset.h"
#include "support/scripted_input.h"

namespace orvane {
namespace {

using test::Bytes;

// Pins down when the idle routine gets its turns and what its pushes and failures do to a read in
// progress. StartIdle loads the input chunks and a plan for ScriptedIdle, which counts its calls
// in the shared variable idle and logs them among the script's own entries. In that log p is a
// poll that found nothing, w a sleep, b a poll that found input and i an idle call, so one string
// proves the order of events. The first chunk is ready at once and each sleep brings one more.
class Idle : public ::testing::Test {
 protected:
  void TearDown() override { test::ResetEveryModule(); }
};

// What the idle routine does on its calls: 'i' is logged for each call;
// a call listed in pushAt pushes KeyUp; from failFrom on it returns -3.
struct IdleScript {
  // Raised before it is compared, so the first call is number 1 and 0 is free to mean never.
  int calls = 0;
  int pushAt = 0;     // 0: never
  int failFrom = 0;   // 0: never
  bool asks = false;  // asks whether input is waiting, as an animation it draws does
};
// Shared at file level because the idle routine is a plain function without arguments and has no
// other way to reach its plan.
IdleScript idle;

int16_t ScriptedIdle() {
  ++idle.calls;
  test::script.log += 'i';
  if (idle.failFrom != 0 && idle.calls >= idle.failFrom) return -3;
  if (idle.calls == idle.pushAt) {
    EXPECT_EQ(PushInput(PushKindKey, KeyUp), 0);
  }
  if (idle.asks) InputWaiting();
  return 0;
}

void StartIdle(std::vector<std::string> chunks, int16_t beforePolling, IdleScript how = {}) {
  test::StartScript(std::move(chunks));
  // Replacing the whole plan also puts calls back to 0, so pushAt and failFrom count from the
  // start of each case.
  idle = how;
  SetIdleRoutine(ScriptedIdle, beforePolling);
}

// For a read the flag adds a single call in front: "ipiwpiwb" is "piwpiwb" with one more i, not
// one per poll. For KeyPending it moves the one call instead, from "pi" to "ip".
TEST_F(Idle, RunsAtEveryPollBeforeOrAfterByItsFlag) {
  struct Case {
    const char* what;
    int16_t beforePolling;
    std::vector<std::string> chunks;
    bool pending;  // KeyPending instead of ReadKey
    const char* log;
  } cases[] = {
      {"read, after each empty poll", 0, {"", "", "a"}, false, "piwpiwb"},
      {"read, before polling too", 1, {"", "", "a"}, false, "ipiwpiwb"},
      {"read, a byte there at once", 0, {"a"}, false, "b"},
      {"read, a byte there at once, before polling", 1, {"a"}, false, "ib"},
      {"pending, nothing there", 0, {""}, true, "pi"},
      {"pending, nothing there, before polling", 1, {""}, true, "ip"},
      {"pending, a byte there", 0, {"a"}, true, "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartIdle(c.chunks, c.beforePolling);
    if (c.pending) {
      KeyPending();
    } else {
      EXPECT_EQ(test::ReadKeys(1), "c61");
    }
    EXPECT_EQ(test::script.log, c.log);
    // Cases without a sleep have no timeouts, and the loop then checks nothing.
    for (int t : test::script.waitTimeouts) EXPECT_EQ(t, IdleTurnMs) << "sleeps end for its turn";
  }
}

TEST_F(Idle, InputItPushesIsWhatTheReadTakes) {
  struct Case {
    const char* what;
    std::function<std::string()> read;
    const char* got;
  } cases[] = {
      {"ReadKey", [] { return test::ReadKeys(1); }, "K12"},
      {"KeyPending", test::PendingThenReadKey, "1 K12"},
      {"ReadByte",
       [] {
         uint8_t byte = 0;
         int16_t result = ReadByte(&byte);
         return test::Describe(result, byte);
       },
       "c00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first poll finds nothing, call 1 pushes KeyUp and the read takes it. KeyUp is held as
    // the bytes 00 48, so ReadByte gets c00 where ReadKey gets K12. The x would come only with a
    // sleep, which the log rules out.
    StartIdle({"", "x"}, 0, {.pushAt = 1});
    EXPECT_EQ(c.read(), c.got);
    EXPECT_EQ(test::script.log, "pi") << "no further poll, no sleep";
  }
}

// A byte the routine saw waiting is the read's, without a sleep for another.
TEST_F(Idle, InputItSeesWaitingIsWhatTheReadTakes) {
  struct Case {
    const char* what;
    std::function<std::string()> read;
    const char* got;
  } cases[] = {
      {"ReadKey", [] { return test::ReadKeys(1); }, "c78"},
      {"KeyPending", test::PendingThenReadKey, "1 c78"},
      {"ReadByte",
       [] {
         uint8_t byte = 0;
         int16_t result = ReadByte(&byte);
         return test::Describe(result, byte);
       },
       "c78"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With the flag set, the routine's own question finds x before the read has polled. A read
    // that slept all the same would bring in y and leave a w in the log.
    StartIdle({"x", "y"}, 1, {.asks = true});
    EXPECT_EQ(c.read(), c.got);
    EXPECT_EQ(test::script.log.find('w'), std::string::npos) << test::script.log;
  }
}

TEST_F(Idle, AFailureEndsEveryReadAndLeavesAPartialSequencePending) {
  struct Case {
    const char* what;
    std::function<std::string()> read;
    const char* got;
  } cases[] = {
      {"ReadKey", [] { return test::ReadKeys(1); }, "F-3/80"},
      {"KeyPending", [] { return std::to_string(KeyPending()); }, "-3"},
      {"ReadLogicalKey",
       [] {
         uint8_t key = 0;
         int16_t result = ReadLogicalKey(&key);
         return test::Describe(result, key);
       },
       "F-3/80"},
      {"WaitAnyKey", [] { return std::to_string(WaitAnyKey()); }, "-3"},
      {"WaitLeaveKey", [] { return std::to_string(WaitLeaveKey()); }, "-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // "a" and the first byte of F1 come at once; the idle routine fails
    // when the rest of F1 is awaited.
    StartIdle({"a" + Bytes({0})}, 0, {.failFrom = 1});
    // KeyUp alone is enabled, so the checks after the failure can tell whether WaitAnyKey and
    // WaitLeaveKey undid their temporary changes on the error path too.
    const uint8_t keys[] = {KeyUp, EndOfKeyList};
    RestoreEnabledKeys(keys);
    // Reading the a takes the whole chunk into the buffer and leaves the 00 pending; that one byte
    // is the count expected after the failure.
    ASSERT_EQ(test::ReadKeys(1), "c61");
    EXPECT_EQ(c.read(), c.got);
    EXPECT_EQ(PendingInputCount(), 1);
    EXPECT_EQ(KeyState(KeyUp), KeyEnabled);
    EXPECT_EQ(KeyState(KeyLeave), KeyOff) << "the waits put the states back";

    idle.failFrom = 0;  // the failure passes; the rest of F1 arrives
    test::Arrive({Bytes({0x3B})});
    const uint8_t help[] = {KeyHelp, EndOfKeyList};
    // Help must be on before the sequence is completed: 00 3B would otherwise be swallowed as an
    // off key and never return K8.
    RestoreEnabledKeys(help);
    EXPECT_EQ(test::ReadKeys(1), "K8") << "the partial sequence was kept";
  }
}

TEST_F(Idle, AFailureEndsReadByte) {
  StartIdle({""}, 0, {.failFrom = 1});
  uint8_t byte = 0;
  int16_t result = ReadByte(&byte);
  EXPECT_EQ(test::Describe(result, byte), "F-3/80");
}

TEST_F(Idle, ClearedItWaitsWithoutLimitAndSetItRunsAgain) {
  StartIdle({"", "a", "", "b"}, 0);
  ClearIdleRoutine();
  IdleRoutine routine = nullptr;
  int16_t before = 1;
  EXPECT_EQ(GetIdleRoutine(&routine, &before), 0);
  EXPECT_EQ(routine, ScriptedIdle) << "kept while disabled";
  EXPECT_EQ(before, 0);
  // Without an idle routine the log has no i, and the one sleep has the timeout -1 instead of
  // IdleTurnMs.
  EXPECT_EQ(test::ReadKeys(1), "c61");
  EXPECT_EQ(test::script.log, "pwb");
  EXPECT_EQ(test::script.waitTimeouts, std::vector<int>{-1});

  SetIdleRoutine(ScriptedIdle, 1);
  EXPECT_EQ(GetIdleRoutine(&routine, &before), 1);
  EXPECT_EQ(before, 1);
  // Call, empty poll, call, sleep that brings the empty chunk, empty poll, call, sleep that brings
  // b: this is the "ipiwpiwb" added to the log.
  EXPECT_EQ(test::ReadKeys(1), "c62");
  EXPECT_EQ(test::script.log,
            "pwb"
            "ipiwpiwb");
}

TEST_F(Idle, ResetDisablesItAndEmptiesTheBuffer) {
  StartIdle({""}, 0);
  ASSERT_EQ(PushInput(PushKindByte, 'q'), 0);
  DisableAllKeys();
  ResetKeyboard();
  IdleRoutine routine = nullptr;
  int16_t before = 0;
  EXPECT_EQ(GetIdleRoutine(&routine, &before), 0);
  EXPECT_EQ(PendingInputCount(), 0);
  EXPECT_EQ(KeyState(KeyUp), KeyEnabled);
}

}  // namespace
}  // namespace orvane
