/*
 * Checks the error library from two sides: the built SYS$ERR.DAT against the numbers the program
 * uses, and small compiled sources against known bytes, lookups and refusals. Tests of the built
 * entries read the file through one helper and follow its code lists to detail messages. The rest
 * start from source text given to CompileSource, then compare the output, read it back with
 * ReadErrors or spoil it for the refusal checks.
 */
#include "tools/datafiles/error_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "messages/numbers.h"
#include "tests/messages/numbers_in_use.h"
#include "tests/tools/datafile_checks.h"
#include "tools/datafiles/datafile.h"
#include "tools/datafiles/message_file.h"

namespace orvane::datafiles {
namespace {

// A failed read is reported with EXPECT_TRUE because googletest's ASSERT macros cannot stand in a
// function that returns a value. The caller then goes on with whatever ReadErrors left in the
// file.
ErrorFile BuiltErrors() {
  ErrorFile file;
  Diagnostic error;
  EXPECT_TRUE(ReadErrors(ReadBuiltFile("SYS$ERR.DAT"), file, error)) << error.ToString();
  return file;
}

TEST(ErrorFile, BuiltFileRoundTripsByteForByte) {
  ExpectBuiltFileRoundTrips("SYS$ERR.DAT");
}

TEST(ErrorFile, EveryErrorInUseHasAnEntryWhoseDetailsExistAndTakeTheArgumentsPassed) {
  ErrorFile errors = BuiltErrors();
  MessageFile messages;
  Diagnostic error;
  ASSERT_TRUE(ReadMessages(ReadBuiltFile("SYS$MSG.DAT"), messages, error)) << error.ToString();
  for (const test::ErrorInUse& e : test::kErrorsInUse) {
    auto it = errors.errors.find(e.number);
    ASSERT_NE(it, errors.errors.end()) << std::hex << e.number;
    EXPECT_FALSE(it->second.text.empty());
    for (const CodePair& pair : it->second.codes) {
      // A pair's message field doubles as the end mark of the list. The pair (8099, FFFE) keeps
      // its detail in the code field and yields 8099, CodeListEnd yields the default, and an
      // ordinary pair such as (2, 8050) yields 8050.
      uint16_t detail = pair.message == CodeListEndWithDetail ? pair.code
                        : pair.message == CodeListEnd         ? MessageDefaultDetail
                                                              : pair.message;
      EXPECT_EQ(messages.texts.count(detail), 1u) << std::hex << e.number << " " << detail;
      const char* kinds = test::ArgumentKinds(detail);
      ASSERT_NE(kinds, nullptr) << std::hex << detail << " is not in numbers_in_use.h";
      // A detail may take fewer arguments than callers pass, but those it takes must come first
      // and in the same order, so its kinds have to be a prefix of the passed string.
      EXPECT_TRUE(std::string_view(e.arguments).starts_with(kinds))
          << std::hex << e.number << ": detail " << detail << " takes '" << kinds
          << "', callers pass '" << e.arguments << "'";
    }
  }
}

TEST(ErrorFile, CodeListsGiveTheirOwnDetails) {
  ErrorFile errors = BuiltErrors();
  auto detail = [&](uint16_t number, uint16_t code) {
    return DetailMessage(errors.errors.at(number), code);
  };
  // The window manager's -1 (table full) and -2 (no memory) are told apart.
  for (ErrorNumber number : {ErrorWindowNotOpened, ErrorPageNotOpened}) {
    EXPECT_NE(detail(number, 0xFFFF), MessageDefaultDetail);
    EXPECT_NE(detail(number, 0xFFFE), MessageDefaultDetail);
    EXPECT_NE(detail(number, 0xFFFF), detail(number, 0xFFFE));
  }
  // Each DOS error a file call can give has a detail of its own.
  for (ErrorNumber number : {ErrorHelpFileNotClosed, ErrorFileNotOpened, ErrorFileNotCreated,
                             ErrorFileNotRead, ErrorFileNotClosed}) {
    // 7777 serves as a code outside the lists, so it yields what an unlisted code gets. A DOS code
    // with that same detail would be no clearer to the user than an unknown one.
    uint16_t other = detail(number, 0x7777);
    for (uint16_t dos : {2, 3, 4, 5, 6, 15, 17, 18, 31}) {
      EXPECT_NE(detail(number, dos), other) << std::hex << number << " DOS " << dos;
    }
  }
  EXPECT_NE(detail(ErrorFileNotRenamed, 5), detail(ErrorFileNotRenamed, 17));
}

// Offsets count from base 7, the end of the header. Three index entries of 8 bytes put the first
// text at 24; "ab" and its NUL put its list at 27, and three pairs of 4 bytes put the next text at
// 39.
TEST(ErrorFile, CompiledLayoutAndTheListRule) {
  std::vector<uint8_t> out;
  Diagnostic error;
  ASSERT_TRUE(CompileSource("t.txt",
                            "library error 1.0\n"
                            "error 8001 \"ab\"\n"
                            "code 0002 8050\ncode 0005 8051\ndefault-message 8099\n"
                            "error 8002 \"c\"\ndefault\n",
                            out, error))
      << error.ToString();
  // clang-format off
  std::vector<uint8_t> expected = {
      0x1A, 0x01, 0x23, 0xFA, 3, 1, 0,  // header, base 7
      0, 0, 0, 0, 0, 0, 0, 0,           // 8000: no entry
      24, 0, 0, 0, 27, 0, 0, 0,         // 8001: text 24, list 27
      39, 0, 0, 0, 41, 0, 0, 0,         // 8002: text 39, list 41
      'a', 'b', 0,
      2, 0, 0x50, 0x80, 5, 0, 0x51, 0x80, 0x99, 0x80, 0xFE, 0xFF,
      'c', 0,
      0, 0, 0xFF, 0xFF};
  // clang-format on
  EXPECT_EQ(out, expected);

  ErrorFile file;
  ASSERT_TRUE(ReadErrors(out, file, error)) << error.reason;
  const ErrorEntry& e = file.errors.at(0x8001);
  // Code 5 has a pair of its own. Code 3 has none and falls to the end of the list, where 8001
  // names 8099 and 8002 names nothing.
  EXPECT_EQ(DetailMessage(e, 5), 0x8051);
  EXPECT_EQ(DetailMessage(e, 3), 0x8099);
  EXPECT_EQ(DetailMessage(file.errors.at(0x8002), 3), MessageDefaultDetail);
}

TEST(ErrorFile, BadSourcesAreRefusedWithLineAndReason) {
  const std::string head = "library error 1.0\n";
  struct Case {
    std::string body;
    int line;
    const char* reason;
  } cases[] = {
      {"error 8000 \"" + std::string(42, 'x') + "\"\ndefault\n", 2, "at most 41"},
      {"error 8000 \"\"\ndefault\n", 2, "needs a text"},
      {"error 8000 \"a\"\ncode 0002 8050\n", 2, "has no end"},
      {"error 8000 \"a\"\ncode 0002 8050\nerror 8001 \"b\"\ndefault\n", 2, "has no end"},
      {"error 8000 \"a\"\ndefault\ncode 0002 8050\n", 4, "already ended"},
      {"error 8000 \"a\"\ncode 2 8050\ncode 0002 8051\ndefault\n", 4, "listed twice"},
      {"error 8000 \"a\"\ndefault\nerror 8000 \"b\"\ndefault\n", 4, "given twice"},
      {"error 7FFF \"a\"\ndefault\n", 2, "not an error number"},
      {"error 8000 \"a\"\ncode 0002 FFF5\ndefault\n", 3, "not a library message number"},
      {"error 8000 \"a\"\ndefault-message 7000\n", 3, "not a library message number"},
      {"error 8000 \"a\"\ndefault 12345\n", 3, "not a code word"},
      {"code 0002 8050\n", 2, "before the first error"},
      {"errors 8000 \"a\"\n", 2, "expected error"},
      {"", 1, "no errors"},
  };
  for (const Case& c : cases) ExpectSourceRefused(head + c.body, c.line, c.reason);
}

TEST(ErrorFile, DamagedBinariesAreRefused) {
  std::vector<uint8_t> good;
  Diagnostic error;
  ASSERT_TRUE(CompileSource("t", "library error 1.0\nerror 8000 \"ab\"\ncode 0002 8050\ndefault\n",
                            good, error));
  // header 7; index 8: text 8, list 11; "ab\0"; (2, 8050); (0, FFFF)
  auto damaged = [&](auto change) {
    std::vector<uint8_t> bytes = good;
    change(bytes);
    return bytes;
  };
  // In file offsets the index is bytes 7 to 14, the text 15 to 17 and the pairs 18 to 25. So b[7]
  // starts the text offset, b[11] starts the list offset, and b[21] is the high byte of 8050,
  // which makes the detail 7050.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"another version", damaged([](auto& b) { b[6] = 1; }), "wrong version"},
      {"text past the end", damaged([](auto& b) { b[7] = 0x40; }), "outside the file"},
      {"list without an end pair", damaged([](auto& b) { b.resize(b.size() - 4); }),
       "without an end pair"},
      {"one offset only", damaged([](auto& b) { b[11] = 0; }), "only one of its two offsets"},
      {"an offset into the index", damaged([](auto& b) { b[7] = 4; }), "into the error index"},
      {"a detail that is no message", damaged([](auto& b) { b[21] = 0x70; }),
       "not a library message number"},
      {"a code listed twice", damaged([](auto& b) {
         // The end pair begins at byte 22, so the second (2, 8050) lands right after the first and
         // still inside the list.
         b.insert(b.begin() + 22, {2, 0, 0x50, 0x80});
       }),
       "twice"},
      {"a text of 47 characters", damaged([](auto& b) { b.insert(b.begin() + 17, 45, 'x'); }),
       "longer than 41"},
      {"no index", damaged([](auto& b) { b.resize(7); }), "holds no errors"},
  };
  for (const Case& c : cases) ExpectBinaryRefused(c.bytes, c.reason, c.what);
}

}  // namespace
}  // namespace orvane::datafiles
