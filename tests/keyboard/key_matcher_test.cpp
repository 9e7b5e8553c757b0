// The matcher: sequences, key states, pass-through, arrival in pieces.
#include <gtest/gtest.h>

#include "keyboard/keyboard.h"
#include "support/module_reset.h"
#include "support/scripted_input.h"

namespace orvane {
namespace {

using test::Bytes;
using test::Sequence;

// The tests set key states, hot keys and an idle routine without undoing them; the reset after
// each test keeps them from reaching the next.
class KeyMatcher : public ::testing::Test {
 protected:
  void TearDown() override { test::ResetEveryModule(); }
};

const std::string kEsc = "\x1b";

// A result such as "K12 c71" lists one item per read: K with the logical key's decimal number, or
// c with a character's two hex digits. The typed-ahead row shows both: 00 48 gives K12, q gives
// c71, 0D gives K7, 00 3B gives K8 and 1B gives K0.
TEST_F(KeyMatcher, SequenceTables) {
  struct State {
    int key;
    uint8_t state;
  };
  struct Case {
    const char* what;
    std::vector<Sequence> table;
    std::vector<State> states;        // on top of every key enabled
    // How the input is split decides the sleeps: escape, "[" and "A" as three chunks need two
    // waits before K12 is complete, while the same bytes in one chunk need none.
    std::vector<std::string> chunks;  // the first ready at once, one more per wait
    int reads;
    const char* expected;
    int waits;  // how often the reads slept
  } cases[] = {
      {"a byte that starts no sequence is a character at once",
       {{3, "ab"}},
       {},
       {"x"},
       1,
       "c78",
       0},
      {"a key without a sequence is never delivered",
       {{3, ""}, {4, "b"}},
       {},
       {"ab"},
       2,
       "c61 K4",
       0},
      {"typed-ahead keys come in order",
       test::HostKeys(),
       {},
       {Bytes({0, 0x48, 'q', 0x0D, 0, 0x3B, 0x1B})},
       5,
       "K12 c71 K7 K8 K0",
       0},
      {"the escape key alone wins over a longer sequence behind it",
       {{0, kEsc}, {12, kEsc + "[A"}},
       {},
       {kEsc + "[A"},
       3,
       "K0 c5B c41",
       0},
      {"without an escape key the matcher waits for the rest",
       {{12, kEsc + "[A"}},
       {},
       {kEsc, "[", "A"},
       1,
       "K12",
       2},
      {"a byte that continues no sequence leaves the escape a character",
       {{12, kEsc + "[A"}},
       {},
       {kEsc, "x"},
       2,
       "c1B c78",
       1},
      {"a partial sequence that breaks off gives its first byte only",
       {{12, kEsc + "[A"}, {13, "[x"}},
       {},
       {kEsc + "[x"},
       2,
       "c1B K13",
       0},
      {"an off key without pass-through is taken out unseen",
       {{4, "ab"}},
       {{4, KeyOff}},
       {"abc"},
       1,
       "c63",
       0},
      {"an off key with pass-through arrives as characters, one per read",
       {{4, "ab", true}},
       {{4, KeyOff}},
       {"abc"},
       3,
       "c61 c62 c63",
       0},
      {"the lowest enabled key of one sequence wins",
       {{9, "ab"}, {5, "ab"}},
       {},
       {"ab"},
       1,
       "K5",
       0},
      {"an off key with pass-through lets a later key of its sequence act",
       {{5, "ab", true}, {9, "ab"}},
       {{5, KeyOff}},
       {"ab"},
       1,
       "K9",
       0},
      {"an off key that swallows hides a later key of its sequence",
       {{5, "ab"}, {9, "ab"}},
       {{5, KeyOff}},
       {"abz"},
       1,
       "c7A",
       0},
      {"a six-byte sequence matches", {{30, "abcdef"}}, {}, {"abc", "def"}, 1, "K30", 1},
      {"a sequence longer than six bytes never matches",
       {{30, "abcdefg"}},
       {},
       {"abcdefg"},
       3,
       "c61 c62 c63",
       0},
      {"a shorter key acts before a longer one of a lower number",
       {{2, "abc"}, {40, "ab"}},
       {},
       {"abc"},
       2,
       "K40 c63",
       0},
      {"bytes 00 and 80 to FF take part like any other",
       {{20, Bytes({0, 0xFF})}, {21, Bytes({0x80})}},
       {},
       {Bytes({0x80, 0, 0xFF, 0xFE})},
       3,
       "K21 K20 cFE",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Teardown comes only after the whole table, so StartScript has to give each case fresh keys
    // and input. Keys are switched off after it, or the restart would enable them again.
    test::StartScript(c.chunks, c.table);
    for (const State& s : c.states) {
      if (s.state == KeyOff) DisableKey(static_cast<LogicalKey>(s.key));
    }
    EXPECT_EQ(test::ReadKeys(c.reads), c.expected);
    EXPECT_EQ(test::script.waitTimeouts.size(), static_cast<std::size_t>(c.waits));
  }
}

TEST_F(KeyMatcher, ReadsSleepWithoutLimitWhenNoIdleRoutineRuns) {
  // Nothing is ready at first, the first wait brings an empty chunk, and the next two bring 00 and
  // 3B. The reader has to get through a wake without input and then one with half a key.
  test::StartScript({"", "", Bytes({0}), Bytes({0x3B})});
  EXPECT_EQ(test::ReadKeys(1), "K8");
  EXPECT_EQ(test::script.waitTimeouts, (std::vector<int>{-1, -1, -1}));
  // Here p is a poll that finds nothing, w a sleep and b a byte taken: "pw" is the empty wake, the
  // first "pwb" takes 00 and the second takes 3B, which completes K8.
  EXPECT_EQ(test::script.log, "pwpwbpwb");  // one empty poll before each sleep, no more
}

TEST_F(KeyMatcher, ReadLogicalKeyDropsCharacters) {
  test::StartScript({"ab" + Bytes({0, 0x50}) + "c"});
  uint8_t key = 0xEE;
  EXPECT_EQ(ReadLogicalKey(&key), 1);
  EXPECT_EQ(key, KeyDown);
  EXPECT_EQ(test::ReadKeys(1), "c63") << "input behind the key is left for the next read";
}

TEST_F(KeyMatcher, ReadByteTakesBytesWithoutMatching) {
  // The pushed Enter lies in front as its byte 0D. After it 00 48 comes out as two plain bytes,
  // though ReadKey would make K12 of them, and the fourth read needs the second chunk, which
  // arrives with a wait.
  test::StartScript({Bytes({0, 0x48}), "z"});
  ASSERT_EQ(PushInput(PushKindKey, KeyReturn), 0);
  std::string got;
  for (int i = 0; i < 4; ++i) {
    uint8_t byte = 0;
    ASSERT_EQ(ReadByte(&byte), 0);
    got += static_cast<char>(byte);
  }
  EXPECT_EQ(got, Bytes({0x0D, 0, 0x48, 'z'}));
}

// Pending input must be matched from its first byte whatever happened to the
// buffer meanwhile: a key pushed in front while an escape waits for more is
// read as that key, not as a broken sequence.
TEST_F(KeyMatcher, InputPushedDuringAPartialMatchIsMatchedAfresh) {
  // The escape is ready, the first wait brings nothing and the second brings the rest. The push at
  // the second idle turn puts 0D in front of the escape, so the buffer begins 0D 1B and matching
  // has to start over: K7 first, then 1B 5B 41 as K12.
  test::StartScript({kEsc, "", "[A"}, {{12, kEsc + "[A"}, {KeyReturn, "\r"}});
  static int calls;
  calls = 0;
  SetIdleRoutine(
      [] {
        if (++calls == 2) PushInput(PushKindKey, KeyReturn);
        return int16_t{0};
      },
      0);
  EXPECT_EQ(test::ReadKeys(2), "K7 K12");
}

TEST_F(KeyMatcher, KeyPendingPeeksAtCharactersAndEnabledKeys) {
  struct Case {
    const char* what;
    std::vector<Sequence> table;
    int offKey;  // -1 for none
    std::string ready;
    int16_t pending;
    int leftPending;   // bytes still pending after KeyPending
    // Null where KeyPending gives 0: a read there would have to wait for more input.
    const char* read;  // what ReadKey then gives
  } cases[] = {
      {"a character stays", {{3, "ab"}}, -1, "x", 1, 1, "c78"},
      {"an enabled key stays", {{3, "ab"}}, -1, "ab", 1, 2, "K3"},
      {"a partial sequence stays pending", {{3, "abc"}}, -1, "ab", 0, 2, nullptr},
      {"nothing typed", {{3, "ab"}}, -1, "", 0, 0, nullptr},
      {"a swallowed key is taken out", {{3, "ab"}}, 3, "abx", 1, 1, "c78"},
      {"a swallowed key alone leaves nothing", {{3, "ab"}}, 3, "ab", 0, 0, nullptr},
      {"a passed-through key is a character", {{3, "ab", true}}, 3, "ab", 1, 2, "c61"},
      {"six bytes of a longer sequence are a character",
       {{3, "abcdefg"}},
       -1,
       "abcdef",
       1,
       6,
       "c61"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::StartScript({c.ready}, c.table);
    if (c.offKey >= 0) DisableKey(static_cast<LogicalKey>(c.offKey));
    EXPECT_EQ(KeyPending(), c.pending);
    // The first call may already have taken a swallowed key out: with key 3 off, "abx" loses "ab"
    // and keeps x, so both calls give 1 and one byte is left.
    EXPECT_EQ(KeyPending(), c.pending) << "asking again changes nothing";
    EXPECT_EQ(PendingInputCount(), c.leftPending);
    EXPECT_TRUE(test::script.waitTimeouts.empty()) << "KeyPending never sleeps";
    if (c.read != nullptr) {
      EXPECT_EQ(test::ReadKeys(1), c.read);
    }
  }
}

TEST_F(KeyMatcher, StatesAndEnabledSets) {
  test::StartScript({});
  for (int k = 0; k < KeyCount; ++k) ASSERT_EQ(KeyState(static_cast<LogicalKey>(k)), KeyEnabled);
  BindHotKey(KeyHelp, [] {});
  DisableAllKeys();
  EXPECT_EQ(KeyState(KeyHelp), KeyHot);
  EXPECT_EQ(KeyState(KeyUp), KeyOff);

  // The list is out of order, but saving gives ascending numbers: 3, 8, 21, 59 and then the end
  // mark.
  const uint8_t list[] = {21, 3, 59, KeyHelp, EndOfKeyList};
  RestoreEnabledKeys(list);
  uint8_t saved[EnabledKeyListSize];
  SaveEnabledKeys(saved);
  EXPECT_EQ(std::vector<uint8_t>(saved, saved + 5),
            (std::vector<uint8_t>{3, KeyHelp, 21, 59, EndOfKeyList}));
  EXPECT_EQ(KeyState(KeyHelp), KeyEnabled) << "a listed hot key becomes an ordinary key";

  EnableAllKeys();
  SaveEnabledKeys(saved);
  // With all 60 keys enabled the end mark lands at index 60, so a list buffer needs KeyCount + 1
  // places.
  EXPECT_EQ(saved[KeyCount], EndOfKeyList);
  for (int k = 0; k < KeyCount; ++k) EXPECT_EQ(saved[k], k);

  // Numbers outside 0..59 name no key and touch nothing.
  EnableKey(60);
  DisableKey(-1);
  EXPECT_EQ(KeyState(60), KeyOff);
  // The 200 is passed over without ending the list, since the 7 behind it is still enabled.
  const uint8_t odd[] = {200, 7, EndOfKeyList};
  RestoreEnabledKeys(odd);
  SaveEnabledKeys(saved);
  EXPECT_EQ(std::vector<uint8_t>(saved, saved + 2), (std::vector<uint8_t>{7, EndOfKeyList}));
}

TEST_F(KeyMatcher, WaitAnyKeyEnablesOffKeysForOneRead) {
  test::StartScript({Bytes({0, 0x49})});
  static int helps;
  helps = 0;
  BindHotKey(KeyHelp, [] { ++helps; });
  const uint8_t only[] = {KeyUp, EndOfKeyList};
  RestoreEnabledKeys(only);
  test::Arrive({Bytes({0, 0x3B}) + "x"});
  EXPECT_EQ(WaitAnyKey(), 0);  // KeyPageUp, off before, is read
  EXPECT_EQ(PendingInputCount(), 0);
  EXPECT_EQ(WaitAnyKey(), 0);  // the hot key runs, then the character ends the wait
  EXPECT_EQ(helps, 1);
  EXPECT_EQ(KeyState(KeyHelp), KeyHot);
  uint8_t saved[EnabledKeyListSize];
  SaveEnabledKeys(saved);
  // Enabling lasts for the wait only: afterwards the list holds KeyUp alone again, with KeyPageUp
  // off.
  EXPECT_EQ(std::vector<uint8_t>(saved, saved + 2), (std::vector<uint8_t>{KeyUp, EndOfKeyList}));
}

TEST_F(KeyMatcher, WaitLeaveKeyDropsEverythingElseAndPutsTheStateBack) {
  for (uint8_t before : {KeyOff, KeyEnabled, KeyHot}) {
    SCOPED_TRACE(static_cast<int>(before));
    // Characters, KeyUp and Enter before the escape are dropped; the z after it must be left for
    // the next read. KeyEnabled needs no set-up of its own, since StartScript leaves the keys
    // enabled.
    test::StartScript({"ab" + Bytes({0, 0x48, 0x0D, 0x1B}) + "z"});
    if (before == KeyOff) DisableKey(KeyLeave);
    if (before == KeyHot) BindHotKey(KeyLeave, [] {});
    EXPECT_EQ(WaitLeaveKey(), 0);
    EXPECT_EQ(KeyState(KeyLeave), before);
    EXPECT_EQ(test::ReadKeys(1), "c7A");
  }
}

}  // namespace
}  // namespace orvane
