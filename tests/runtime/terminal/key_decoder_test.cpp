// The key decoder alone: byte strings as terminals send them, with the time
// each arrives, against the PC bytes that come out. One table; the
// pseudo-terminal tests keep the wiring (reads, the escape delay's wait).
#include "runtime/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace orvane {
namespace {

// A key table as the overlay holds it: the keys of the editor and the key
// list (Esc, Alt-X, F1-F6, F10, F12, the cursor block, Ctrl-Home ...).
std::vector<uint8_t> KeyTable() {
  const std::vector<std::vector<uint8_t>> keys = {
      {0x1B},       {0x00, 0x2D}, {0x00, 0x3C}, {0x08},       {0x00, 0x52}, {0x00, 0x53},
      {0x00, 0x3D}, {0x0D},       {0x00, 0x3B}, {0x00, 0x3E}, {0x09},       {0x00, 0x3F},
      {0x00, 0x48}, {0x00, 0x50}, {0x00, 0x4B}, {0x00, 0x4D}, {0x00, 0x77}, {0x00, 0x75},
      {0x00, 0x47}, {0x00, 0x4F}, {0x00, 0x49}, {0x00, 0x51}, {0x00, 0x73}, {0x00, 0x74},
      {0x00, 0x0F}, {0x00, 0x40}, {0x00, 0x44}, {0x00, 0x86}, {0x00, 0x84},
  };
  std::vector<uint8_t> table;
  for (const auto& key : keys) {
    uint8_t entry[8] = {0, static_cast<uint8_t>(key.size())};
    for (size_t i = 0; i < key.size(); ++i) entry[2 + i] = key[i];
    table.insert(table.end(), entry, entry + 8);
  }
  return table;
}

const std::vector<uint8_t>& TheTable() {
  static const std::vector<uint8_t> table = KeyTable();
  return table;
}

// A terminal's own strings, as a description would give them: one whose
// keys are no common form (F1 as ESC [ 9 9 z, F2 as ESC X y), and F3 as
// ESC [ 2 3 ~, which the common forms read as F11.
KeyDecoderSetup TestSetup(bool utf8 = true) {
  KeyDecoderSetup setup;
  setup.utf8 = utf8;
  for (int b = 0; b < 128; ++b) setup.narrow[b] = -1;
  setup.narrow[0xE9 - 0x80] = 0x82;  // Latin-1 e acute
  setup.keyTable = TheTable().data();
  setup.keyTableCount = static_cast<int>(TheTable().size() / 8);
  setup.keyTableEntrySize = 8;
  AddKeyString(&setup, "\033[99z", 0x00, 0x3B, 2);
  AddKeyString(&setup, "\033[23~", 0x00, 0x3D, 2);
  AddKeyString(&setup, "\033Xy", 0x00, 0x3C, 2);
  return setup;
}

struct Chunk {
  std::string bytes;
  int64_t atMs;
};

struct DecodeCase {
  const char* name;
  std::vector<Chunk> chunks;
  // PC bytes in hex, "Z" for a suspend, "." where the decoder must wait
  // (the bytes so far decoded before the next chunk or the end).
  std::string expected;
  bool utf8 = true;
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
  *out << c.name;
}

// Decodes everything that can be at each chunk's time, then once more
// 1 s after the last.
std::string DecodeAll(const DecodeCase& c) {
  KeyDecoder decoder;
  ResetKeyDecoder(&decoder, TestSetup(c.utf8));
  std::string out;
  auto drain = [&](int64_t now) {
    for (;;) {
      const DecodedKey key = DecodeKey(&decoder, now);
      if (key.kind == DecodedKey::Nothing) return;
      if (key.kind == DecodedKey::Suspend) {
        out += "Z ";
        continue;
      }
      for (int i = 0; i < key.length; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", key.bytes[i]);
        out += hex;
      }
    }
  };
  int64_t last = 0;
  for (const Chunk& chunk : c.chunks) {
    FeedKeyDecoder(&decoder, chunk.bytes.data(), chunk.bytes.size(), chunk.atMs);
    drain(chunk.atMs);
    if (KeyDecoderDeadline(decoder) >= 0) out += ". ";
    last = chunk.atMs;
  }
  drain(last + 1000);
  if (KeyDecoderHoldsBytes(decoder) && KeyDecoderDeadline(decoder) < 0) out += "held ";
  if (!out.empty()) out.pop_back();
  return out;
}

class KeyDecoderTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderTest, GivesThePcBytes) {
  EXPECT_EQ(DecodeAll(GetParam()), GetParam().expected);
}

std::vector<Chunk> At0(const std::string& bytes) {
  return {{bytes, 0}};
}

const DecodeCase kCases[] = {
    // Characters.
    {"Ascii", At0("ab1"), "61 62 31"},
    {"ControlsPassAsThemselves", At0("\x01\t\r"), "01 09 0D"},
    {"BackspaceEitherWay", At0("\x7f\x08"), "08 08"},
    {"NulDropped", At0(std::string("a\0-b", 4)), "61 2D 62"},
    {"CtrlZSuspendsInOrder",
     At0("a\x1a"
         "b"),
     "61 Z 62"},
    {"Utf8Characters", At0("\xc3\xa9\xe2\x95\x94"), "82 C9"},
    {"Utf8WithoutCp437FormDropped",
     At0("\xe2\x82\xac"
         "a"),
     "61"},
    {"InvalidByteDroppedAlone",
     At0("ab\xff"
         "cd"),
     "61 62 63 64"},
    {"LeadBeforeLetters", At0("g\xe9ij"), "67 69 6A"},
    {"LoneContinuation",
     At0("a\x80"
         "b"),
     "61 62"},
    {"Overlong", At0("\xc0\xaf"), ""},
    {"Surrogate", At0("\xed\xa0\x80"), ""},
    {"CutShortBeforeACharacter", At0("\xe9\xc3\xa9"), "82"},
    {"CutShortBeforeEsc",
     At0("\xe2\x95\x1b"
         "5"),
     "1B 35"},
    {"SplitCharacterWaitsForTheNextRead", {{"\xe2\x95", 0}, {"\x94", 500}}, "C9"},
    {"SplitCharacterNeverEnded", At0("a\xe2\x95"), "61 held"},
    {"NarrowLocaleUpperHalf", At0("\xe9\xea"), "82", false},
    // Esc and Alt.
    {"EscAloneWaitsForTheDelay", {{"\x1b", 0}}, ". 1B"},
    {"EscThenADigit",
     At0("\x1b"
         "5"),
     "1B 35"},
    {"EscThenEsc", At0("\x1b\x1b"), ". 1B 1B"},
    {"AltLetter", At0("\x1bx"), "00 2D"},
    {"AltShiftLetterAfterTheStartOfAnOwnString", At0("\x1bX"), ". 00 2D"},
    {"AltLetterTheTableLacks",
     At0("\x1b"
         "a"),
     ""},
    {"AltWithAKeyDroppedWhole",
     At0("\x1b\x1bOA\x1b\x1b[1;5D"
         "z"),
     "7A"},
    {"SequenceSplitWithinTheDelay", {{"\x1b[", 0}, {"1;5D", 10}}, ". 00 73"},
    {"SplitAfterEsc", {{"\x1b", 0}, {"[3~", 5}}, ". 00 53"},
    {"SequenceCutShortByTheDelay", {{"\x1b[1;", 0}}, "."},
    {"AltOAfterTheDelay", {{"\x1bO", 0}}, "."},
    // Cursor keys in both modes, and the common forms of Home and End.
    {"CursorKeysBothForms", At0("\x1b[A\x1bOA\x1b[B\x1bOB\x1b[C\x1bOC\x1b[D\x1bOD"),
     "00 48 00 48 00 50 00 50 00 4D 00 4D 00 4B 00 4B"},
    {"HomeEndEveryForm", At0("\x1b[H\x1bOH\x1b[1~\x1b[7~\x1b[F\x1bOF\x1b[4~\x1b[8~"),
     "00 47 00 47 00 47 00 47 00 4F 00 4F 00 4F 00 4F"},
    {"EditingKeys", At0("\x1b[2~\x1b[3~\x1b[5~\x1b[6~\x1b[Z"), "00 52 00 53 00 49 00 51 00 0F"},
    {"FunctionKeysXterm", At0("\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[15~\x1b[17~\x1b[21~\x1b[24~"),
     "00 3B 00 3C 00 3D 00 3E 00 3F 00 40 00 44 00 86"},
    {"FunctionKeysVt220", At0("\x1b[11~\x1b[12~\x1b[13~\x1b[14~"), "00 3B 00 3C 00 3D 00 3E"},
    {"FunctionKeysLinuxConsole", At0("\x1b[[A\x1b[[B\x1b[[E"), "00 3B 00 3C 00 3F"},
    {"CtrlModifiedXterm", At0("\x1b[1;5H\x1b[1;5F\x1b[1;5D\x1b[1;5C\x1b[5;5~"),
     "00 77 00 75 00 73 00 74 00 84"},
    {"CtrlModifiedRxvt", At0("\x1bOd\x1bOc\x1b[7^\x1b[8^\x1b[5^"), "00 73 00 74 00 77 00 75 00 84"},
    {"ShiftedCursorKeysAsPlain", At0("\x1b[1;2A\x1b[a\x1b[1;2H\x1b[7$"), "00 48 00 48 00 47 00 47"},
    {"ModifiedKeysTheTableLacks", At0("\x1b[1;2P\x1b[1;5P\x1b[1;5A\x1b[3;5~\x1b[1;3D\x1b[6;3~"),
     ""},
    {"ModifierCombinationsDropped",
     At0("\x1b[1;6D\x1b[1;7H\x1b[1;9C"
         "q"),
     "71"},
    {"KeypadInApplicationMode", At0("\x1bOM\x1bOp\x1bOy\x1bOk\x1bOn"), "0D 30 39 2B 2E"},
    // The terminal's own strings come before the common forms.
    {"OwnKeyString", At0("\x1b[99z"), "00 3B"},
    {"OwnKeyStringOverACommonForm", At0("\x1b[23~"), "00 3D"},
    {"OwnKeyStringOfNoCommonForm", At0("\x1bXy"), "00 3C"},
    {"OwnKeyStringSplit", {{"\x1bX", 0}, {"y", 10}}, ". 00 3C"},
    // What no key means is dropped whole.
    {"MouseSgr",
     At0("\x1b[<0;10;5M\x1b[<0;10;5m"
         "a"),
     "61"},
    {"MouseOld", At0("\x1b[M !!b"), "62"},
    {"MouseOldHighBytes",
     At0("\x1b[M\xe0\xff\x80"
         "c"),
     "63"},
    {"MouseDecimal",
     At0("\x1b[32;10;5M"
         "d"),
     "64"},
    {"UnknownSequences",
     At0("\x1b[99;9~\x1b[?1;2c\x1b[I\x1bO5z"
         "e"),
     "65"},
    {"SequenceBrokenByAControl", At0("\x1b[1;\r"), "0D"},
    {"OverlongSequenceDropped", At0("\x1b[" + std::string(40, '1') + "~f"), "66"},
    {"StraysBetweenCharacters",
     At0("a\x1b[1;2P\x1b"
         "b\x1b[1;5B\x1b[<0;10;5Mb"),
     "61 62"},
};

INSTANTIATE_TEST_SUITE_P(Bytes, KeyDecoderTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A long paste comes through whole across many reads, one bad byte and all.
TEST(KeyDecoderLongInput, APasteLongerThanTheBufferKeepsEveryCharacter) {
  KeyDecoder decoder;
  ResetKeyDecoder(&decoder, TestSetup());
  std::string paste;
  for (int i = 0; i < 3 * KeyDecoderBufferSize; ++i) {
    paste += static_cast<char>('a' + i % 26);
    if (i == 5000) paste += '\xe9';
  }
  std::string got;
  for (size_t at = 0; at < paste.size();) {
    size_t room = 0;
    uint8_t* space = KeyDecoderSpace(&decoder, &room);
    const size_t n = std::min(room, paste.size() - at);
    std::memcpy(space, paste.data() + at, n);
    KeyDecoderTook(&decoder, n, 0);
    at += n;
    for (DecodedKey key; (key = DecodeKey(&decoder, 0)).kind == DecodedKey::Key;) {
      got += static_cast<char>(key.bytes[0]);
    }
  }
  std::string expected;
  for (int i = 0; i < 3 * KeyDecoderBufferSize; ++i) expected += static_cast<char>('a' + i % 26);
  EXPECT_EQ(got, expected);
}

// ESCDELAY counts only as a number of milliseconds from 0 to 1000; anything
// else leaves the program's own delay.
TEST(EscapeDelaySetting, OnlyANumberFromZeroToOneThousandCounts) {
  const struct {
    const char* setting;
    int delayMs;
  } kSettings[] = {
      {nullptr, DefaultEscapeDelayMs},
      {"", DefaultEscapeDelayMs},
      {"0", 0},
      {"10", 10},
      {"0100", 100},
      {"1000", 1000},
      {"1001", DefaultEscapeDelayMs},
      {"abc", DefaultEscapeDelayMs},
      {"-5", DefaultEscapeDelayMs},
      {"+5", DefaultEscapeDelayMs},
      {"5ms", DefaultEscapeDelayMs},
      {" 5", DefaultEscapeDelayMs},
      {"2.5", DefaultEscapeDelayMs},
      {"99999999999999999999", DefaultEscapeDelayMs},
      {"4294967296", DefaultEscapeDelayMs},  // 0 once cut to 32 bits
  };
  for (const auto& c : kSettings) {
    SCOPED_TRACE(c.setting != nullptr ? c.setting : "(not set)");
    EXPECT_EQ(EscapeDelayFromSetting(c.setting), c.delayMs);
  }
}

}  // namespace
}  // namespace orvane
