/*
 * Checks that the message library compiles to the expected bytes, that the built SYS$MSG.DAT
 * survives a round trip, and that faulty sources and damaged binaries are refused. The layout and
 * damage tests get their bytes from CompileSource, while the refusals go through the shared checks
 * with the part of the reason they expect.
 */
#include "tools/datafiles/message_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/tools/datafile_checks.h"
#include "tools/datafiles/datafile.h"

namespace orvane::datafiles {
namespace {

TEST(MessageFile, BuiltLibraryRoundTripsByteForByte) {
  ExpectBuiltFileRoundTrips("SYS$MSG.DAT");
}

TEST(MessageFile, CompiledLayout) {
  std::vector<uint8_t> out;
  Diagnostic error;
  ASSERT_TRUE(CompileSource(
      "t.txt", "library message 1.0\npreamble \"P\"\n8002 \"hi\\x81\"\n8000 \"\"\n", out, error))
      << error.ToString();
  // The preamble byte shifts the header to 1 through 7, so the base is 8. The index runs from 8000
  // to 8002 in number order, although the source gives 8002 first: 8000 is at 12, just past the
  // 12-byte index, the absent 8001 has offset 0, and 8002 follows the lone NUL at 13.
  std::vector<uint8_t> expected = {'P', 0x1A, 0x01, 0x23, 0xFA, 2,  1, 0, 12, 0, 0,
                                   0,   0,    0,    0,    0,    13, 0, 0, 0,  // index from base 8
                                   0,                                         // 8000 ""
                                   'h', 'i',  0x81, 0};
  EXPECT_EQ(out, expected);
  // An empty last text gets a second NUL so that the reader finds 2 bytes.
  ASSERT_TRUE(CompileSource("t.txt", "library message 1.0\n8000 \"\"\n", out, error));
  EXPECT_EQ(out.size(), 7u + 4 + 2);
}

TEST(MessageFile, BadSourcesAreRefusedWithLineAndReason) {
  struct Case {
    const char* source;
    int line;
    const char* reason;  // a part of the reason
  } cases[] = {
      {"", 0, "no library line"},
      {"library messages 1.0\n", 1, "unknown kind"},
      {"library message 1.1\n", 1, "demands 1.0"},
      {"# c\n\nlibrary message 1.0\n8000 \"a\"\n8000 \"b\"\n", 5, "given twice"},
      {"library message 1.0\n7FFF \"a\"\n", 2, "not a library message number"},
      {"library message 1.0\nFFF5 \"a\"\n", 2, "not a library message number"},
      {"library message 1.0\n8000x \"a\"\n", 2, "not a library message number"},
      {"library message 1.0\n8000 \"a\" \"b\"\n", 2, "expected"},
      {"library message 1.0\n8000 \"open\n", 2, "no closing quote"},
      {"library message 1.0\n8000 \"\\q\"\n", 2, "unknown escape"},
      {"library message 1.0\n8000 \"\\x4\"\n", 2, "two hexadecimal digits"},
      {"library message 1.0\n8000 \"a\\x00b\"\n", 2, "\\x00"},
      {"library message 1.0\n8000 \"caf\xC3\xA9\"\n", 2, "raw byte"},
      {"library message 1.0\npreamble \"\\x1A\"\n", 2, "Ctrl-Z"},
  };
  for (const Case& c : cases) ExpectSourceRefused(c.source, c.line, c.reason);
  std::string tooLong = "library message 1.0\n8000 \"" + std::string(256, 'x') + "\"\n";
  std::string tooLongPreamble = "library message 1.0\npreamble \"" + std::string(404, 'x') + "\"\n";
  // Here the refusal and its line are checked but not the wording of the reason.
  for (const std::string& s : {tooLong, tooLongPreamble}) {
    std::vector<uint8_t> out;
    Diagnostic error;
    EXPECT_FALSE(CompileSource("bad.txt", s, out, error));
    EXPECT_EQ(error.line, 2);
  }
}

TEST(MessageFile, DamagedBinariesAreRefused) {
  std::vector<uint8_t> good;
  Diagnostic error;
  ASSERT_TRUE(CompileSource("t", "library message 1.0\n8000 \"abc\"\n8001 \"de\"\n", good, error));
  // header 7, index 8, "abc\0" at 8, "de\0" at 12
  auto damaged = [&](auto change) {
    std::vector<uint8_t> bytes = good;
    change(bytes);
    return bytes;
  };
  // The offset of 8001 starts at b[11]. Setting it to 0x40 points past the 22-byte file, while 14
  // is file offset 21, the last NUL, which leaves a single byte to read. Dropping the last byte
  // removes the NUL of "de".
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"no header", std::vector<uint8_t>(20, 'x'), "not a library file"},
      {"wrong version", damaged([](auto& b) { b[6] = 1; }), "wrong version"},
      {"an unknown kind", damaged([](auto& b) { b[4] = 9; }), "kind"},
      {"text cut before its NUL", damaged([](auto& b) { b.pop_back(); }), "no NUL"},
      {"offset past the end", damaged([](auto& b) { b[11] = 0x40; }), "outside the file"},
      {"only a NUL at the end", damaged([](auto& b) { b[11] = 14; }), "reader needs 2 bytes"},
  };
  for (const Case& c : cases) ExpectBinaryRefused(c.bytes, c.reason, c.what);
}

}  // namespace
}  // namespace orvane::datafiles
