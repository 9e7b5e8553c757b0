// The type-ahead buffer: pushes in front, consumption from the front, the
// limit of 79 pending bytes.
#include <gtest/gtest.h>

#include "keyboard/keyboard.h"
#include "support/module_reset.h"
#include "support/scripted_input.h"

namespace orvane {
namespace {

using test::Bytes;

// Each test starts with nothing ready at the terminal, so pending bytes can only come from the
// test's own pushes or from a script it starts.
class TypeAhead : public ::testing::Test {
 protected:
  void SetUp() override { test::StartScript({}); }
  void TearDown() override { test::ResetEveryModule(); }
};

// Makes bytes pending, first byte first.
void Pend(const std::string& bytes) {
  // A push goes in front of what is pending, so the bytes are pushed last first: for "xy" y goes
  // in, then x, and x is read first.
  for (auto it = bytes.rbegin(); it != bytes.rend(); ++it) {
    ASSERT_EQ(PushInput(PushKindByte, static_cast<uint8_t>(*it)), 0);
  }
}

// Asking for the count first keeps ReadByte to bytes already pending; on an empty buffer it would
// turn to the terminal.
std::string TakeAll() {
  std::string bytes;
  while (PendingInputCount() > 0) {
    uint8_t byte = 0;
    ReadByte(&byte);
    bytes += static_cast<char>(byte);
  }
  return bytes;
}

TEST_F(TypeAhead, PushedKeysComeFirstAndObeyTheirState) {
  struct Case {
    const char* what;
    int16_t kind, value;
    bool keyOff;
    int16_t result;
    const char* reads;  // three reads after the push, "xy" pending behind it
  } cases[] = {
      {"a key is read before earlier input", PushKindKey, KeyUp, false, 0, "K12 c78 c79"},
      {"a byte is read before earlier input", PushKindByte, 'q', false, 0, "c71 c78 c79"},
      {"a pushed key that is off and swallows is dropped", PushKindKey, KeyUp, true, 0,
       "c78 c79 K0"},
      {"a key without a sequence cannot be pushed", PushKindKey, 30, false, -1, "c78 c79 K0"},
      {"a key number past the table", PushKindKey, 60, false, -1, "c78 c79 K0"},
      {"a negative key number", PushKindKey, -1, false, -1, "c78 c79 K0"},
      {"an unknown kind", 2, 'q', false, -1, "c78 c79 K0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The script's escape is there for the third read. When the push leaves nothing, x and y are
    // followed by K0 from the terminal.
    test::StartScript({"\x1b"});
    Pend("xy");
    if (c.keyOff) DisableKey(c.value);
    EXPECT_EQ(PushInput(c.kind, c.value), c.result);
    EXPECT_EQ(test::ReadKeys(3), c.reads);
  }
}

TEST_F(TypeAhead, SequenceLongerThanAnEntryIsRefused) {
  test::StartScript({}, {{30, "abcdefgh"}});
  EXPECT_EQ(PushInput(PushKindKey, 30), -1);
  EXPECT_EQ(PendingInputCount(), 0);
}

TEST_F(TypeAhead, AtMost79BytesPending) {
  std::string full;
  // The pattern runs from 0 to W and starts again after 40 bytes, so a lost or shifted byte shows
  // in the comparison.
  for (int i = 0; i < TypeAheadSize - 1; ++i) full += static_cast<char>('0' + i % 40);
  struct Case {
    const char* what;
    std::size_t pending;
    int16_t kind, value;
    int16_t result;
  } cases[] = {
      {"a byte onto 79", 79, PushKindByte, 'x', -1},
      {"a byte onto 78", 78, PushKindByte, 'x', 0},
      {"a one-byte key onto 78", 78, PushKindKey, KeyReturn, 0},
      {"a two-byte key onto 78", 78, PushKindKey, KeyUp, -1},
      {"a two-byte key onto 77", 77, PushKindKey, KeyUp, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::StartScript({});
    std::string before = full.substr(0, c.pending);
    Pend(before);
    EXPECT_EQ(PushInput(c.kind, c.value), c.result);
    std::string expected = before;
    if (c.result == 0 && c.kind == PushKindByte) expected.insert(0, 1, static_cast<char>(c.value));
    // KeyUp takes two bytes, 00 48, and KeyReturn one: 77 + 2 = 79 still fits, while 78 + 2 = 80
    // does not and must leave no half key behind.
    if (c.result == 0 && c.kind == PushKindKey) {
      expected.insert(0, c.value == KeyUp ? Bytes({0, 0x48}) : std::string("\r"));
    }
    EXPECT_EQ(TakeAll(), expected) << "a refused push changes nothing";
  }
}

TEST_F(TypeAhead, ConsumeInputKeepsTheLastByteTaken) {
  struct Case {
    const char* what;
    std::string pending;
    int16_t n;
    // The byte comes back as a signed 8-bit value, widened: FF gives -1 and 80 gives -128.
    int16_t result;
    int left;
  } cases[] = {
      {"nothing taken gives the byte taken last", "abc", 0, 'z', 3},
      {"two of three", "abc", 2, 'b', 1},
      {"all of them", "abc", 3, 'c', 0},
      {"more than pending takes what there is", "abc", 5, 'c', 0},
      {"more than pending when nothing is", "", 4, 'z', 0},
      {"a negative count takes nothing", "abc", -2, 'z', 3},
      {"bytes above 7F come back negative", Bytes({0xFF, 0x80}), 1, -1, 1},
      {"0x80 is -128", Bytes({0xFF, 0x80}), 2, -128, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::StartScript({});
    // Taking z first puts a known byte in slot 0; the rows that take nothing must then give z
    // back. It has to happen before the row's own bytes are pushed, since those would go in front
    // of it.
    Pend("z");
    ConsumeInput(1);
    Pend(c.pending);
    EXPECT_EQ(ConsumeInput(c.n), c.result);
    EXPECT_EQ(PendingInputCount(), c.left);
    EXPECT_EQ(ConsumeInput(0), c.result) << "slot 0 holds it";
  }
}

// Asking whether input waits never waits, and what it saw is read next, in
// its place.
TEST_F(TypeAhead, InputWaitingKeepsWhatItSawForTheReads) {
  struct Case {
    const char* what;
    std::vector<std::string> chunks;
    std::string pending;
    bool waiting;
    const char* log;  // of the question alone
    const char* reads;
  } cases[] = {
      {"pending bytes, the terminal not asked", {"b"}, "a", true, "", "c61 c62"},
      {"a byte from the terminal", {"ab"}, "", true, "b", "c61 c62"},
      {"the first byte of a key", {Bytes({0, 0x48}) + "a"}, "", true, "b", "K12 c61"},
      {"nothing yet", {"", "ab"}, "", false, "p", "c61 c62"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::StartScript(c.chunks);
    Pend(c.pending);
    EXPECT_EQ(InputWaiting(), c.waiting);
    // The log is compared before the reads, which add to it. In the key row a single b means that
    // only 00 was fetched; the reads then join it with 48 to make K12.
    EXPECT_EQ(test::script.log, c.log);
    EXPECT_EQ(test::ReadKeys(2), c.reads);
  }
}

TEST_F(TypeAhead, ReadKeyLeavesTheLastByteOfItsKeyInSlotZero) {
  test::StartScript({Bytes({0, 0x48}) + "a"});
  EXPECT_EQ(test::ReadKeys(1), "K12");
  // A count of 0 takes nothing and gives slot 0, here 48, the second byte of KeyUp's 00 48.
  EXPECT_EQ(ConsumeInput(0), 0x48);
  EXPECT_EQ(PendingInputCount(), 0) << "the character behind it was never read";
}

}  // namespace
}  // namespace orvane
