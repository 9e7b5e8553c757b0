/*
 * Writes small crafted libraries into a temporary directory and checks the routines that open,
 * seek, read, count and close them. Header() and Library() build the bytes in memory, the
 * fixture's Write() puts them into one file, and Open() gives back a LibraryFile whose offsets
 * count from the base, the first byte after the header. The tests close a handle before the next
 * case rewrites that file. Expected answers stand in tables beside the bytes that cause them.
 */
#include "runtime/library_file/library_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/core/bytes.h"
#include "runtime/dos/dos.h"
#include "runtime/library_file/library_header.h"
#include "support/temp_dir.h"

namespace orvane {
namespace {

// A message library's header (kind 2, version 1.0) after a 3-byte preamble:
// the base is 10.
constexpr int32_t kBase = 10;
// kBase has to equal this vector's length: 3 preamble bytes, 4 signature bytes, then kind, major
// and minor make 10. A longer preamble here means a new kBase.
std::vector<uint8_t> Header() {
  return {'p', 'r', 'e', 0x1A, 0x01, 0x23, 0xFA, 2, 1, 0};
}

// The header, then the 32-bit words, then the extra bytes.
std::vector<uint8_t> Library(const std::vector<uint32_t>& words,
                             const std::vector<uint8_t>& extra = {}) {
  std::vector<uint8_t> bytes = Header();
  for (uint32_t w : words) {
    // The vector grows first and the address is taken afterwards, because resize() may move the
    // bytes.
    bytes.resize(bytes.size() + 4);
    PutLittle32(bytes.data() + bytes.size() - 4, w);
  }
  bytes.insert(bytes.end(), extra.begin(), extra.end());
  return bytes;
}

class LibraryFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.Path().empty()); }

  std::string Write(const std::vector<uint8_t>& bytes) {
    const std::string path = (dir_ / "LIB.DAT").string();
    // The cases share one file name, so O_TRUNC is needed: without it a short file would keep the
    // tail of a longer one before it.
    int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    return path;
  }

  // The caller owns the open handle and has to close it. The checks here are EXPECT, since ASSERT
  // cannot be used in a function that returns a value.
  LibraryFile Open(const std::vector<uint8_t>& bytes) {
    LibraryFile file;
    EXPECT_EQ(OpenLibraryFile(Write(bytes).c_str(), LibraryKindMessages, 1, 0, &file), 0);
    return file;
  }

  const test::TempDir dir_{"library_file"};
};

TEST_F(LibraryFileTest, OpenGivesTheHeadersAnswerAndLeavesABadFileOpen) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int16_t result;
    int32_t base;
  } cases[] = {
      {"a library of no texts", Header(), 0, kBase},
      {"another kind", {0x1A, 0x01, 0x23, 0xFA, 3, 1, 0}, -1, -99},
      {"another version", {0x1A, 0x01, 0x23, 0xFA, 2, 1, 1}, -2, -99},
      {"an empty file", {}, -3, -99},
  };
  for (const Case& c : cases) {
    // -99 is no possible base, so finding it afterwards shows that a refused header left the base
    // alone, while the handle was still set and needs closing.
    LibraryFile file{-1, -99};
    EXPECT_EQ(OpenLibraryFile(Write(c.bytes).c_str(), LibraryKindMessages, 1, 0, &file), c.result)
        << c.what;
    EXPECT_GE(file.handle, 0) << c.what;
    EXPECT_EQ(file.base, c.base) << c.what;
    EXPECT_EQ(CloseLibraryFile(&file), 0) << c.what;
    EXPECT_EQ(file.handle, -1) << c.what;
    EXPECT_EQ(CloseLibraryFile(&file), 0) << "a closed file closes again";
  }
  LibraryFile file{-1, -99};
  EXPECT_EQ(OpenLibraryFile((dir_ / "NONE.DAT").c_str(), LibraryKindMessages, 1, 0, &file),
            LibraryFileNotFound);
  EXPECT_EQ(file.handle, -1);
}

// The counts of the message library's 4-byte entries and the error file's
// 8-byte ones, as both readers found them before they shared this routine:
// entries run up to the lowest offset any of them names, their own included.
TEST_F(LibraryFileTest, CountsTheEntriesBeforeTheLowestOffset) {
  // An entry already counted stays counted. With {12, 2, 0}, entry 0 ends at 4, below 12, and
  // counts; entry 1 then lowers the limit to 2, ends at 8 and stops the count at 1. With {2, 0}
  // entry 0 itself ends past 2, which gives 0.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int entrySize;
    int32_t maxEntries;
    int32_t entries;
  } cases[] = {
      {"no index at all", Library({}), 4, INT32_MAX, 0},
      {"three entries, texts after them", Library({12, 0, 14}, {'a', 0, 'b', 0}), 4, INT32_MAX, 3},
      {"an entry naming its own bytes", Library({2, 0}), 4, INT32_MAX, 0},
      {"an entry naming an earlier one's bytes", Library({12, 2, 0}), 4, INT32_MAX, 1},
      {"a lower offset further on ends it", Library({40, 0, 8, 0, 0}), 4, INT32_MAX, 2},
      {"an offset inside an entry (unaligned)", Library({40, 6, 0}), 4, INT32_MAX, 1},
      {"zeros name nothing", Library({0, 0, 0}), 4, INT32_MAX, 3},
      {"a piece of an entry at the end is none", Library({0, 0}, {1, 2, 3}), 4, INT32_MAX, 2},
      {"8-byte entries: either offset counts", Library({0, 24, 16, 0, 40, 40}), 8, 0x8000, 2},
      {"8-byte entries: the second offset ends it", Library({24, 8, 0, 0}), 8, 0x8000, 1},
      {"8-byte entries: half an entry is none", Library({0, 0, 0}), 8, 0x8000, 1},
      {"the limit", Library({0, 0, 0, 0, 0}), 4, 3, 3},
  };
  for (const Case& c : cases) {
    LibraryFile file = Open(c.bytes);
    EXPECT_EQ(CountIndexEntries(file, c.entrySize, c.maxEntries), c.entries) << c.what;
    CloseLibraryFile(&file);
  }
}

// Reads of 256 bytes at a time: an index longer than one read, and a lowest
// offset met in the second read that ends the index in the third.
TEST_F(LibraryFileTest, CountsAcrossReads) {
  auto count = [this](const std::vector<uint32_t>& words, int entrySize, int32_t maxEntries) {
    LibraryFile file = Open(Library(words));
    int32_t entries = CountIndexEntries(file, entrySize, maxEntries);
    CloseLibraryFile(&file);
    return entries;
  };
  // 200 words are 800 bytes, so the count needs four reads; taken as 8-byte entries the same bytes
  // are 100.
  std::vector<uint32_t> words(200, 0);
  EXPECT_EQ(count(words, 4, INT32_MAX), 200);
  EXPECT_EQ(count(words, 8, 0x8000), 100);
  // The word lies at byte 400, in the second read, and names 600, in the third. Entry 149 ends
  // exactly at 600 and still counts.
  words[100] = 4 * 150;  // entry 100: entries 0 to 149 end at or before it
  EXPECT_EQ(count(words, 4, INT32_MAX), 150);
  // As 8-byte entries, entry 69 ends at 560 and entry 70 would end at 568, past 561, so 70 are
  // counted.
  words[100] = 8 * 70 + 1;  // entry 50: entry 70 would reach past it
  EXPECT_EQ(count(words, 8, 0x8000), 70);
}

TEST_F(LibraryFileTest, SeeksAndReadsFromTheBase) {
  // Stored low byte first, the word reads "ABCD" in the file.
  LibraryFile file = Open(Library({0x44434241}));
  char bytes[4] = {};
  int16_t got = -9;
  // Only 3 bytes follow offset 1. A short read is still a success, and the number got tells the
  // caller how much of the buffer counts.
  ASSERT_TRUE(ReadLibraryFileAt(file, 1, bytes, 4, &got));
  EXPECT_EQ(got, 3);
  EXPECT_EQ(std::string(bytes, 3), "BCD");

  int32_t reached = 0;
  EXPECT_TRUE(SeekLibraryFile(file, 2, &reached));
  EXPECT_EQ(reached, kBase + 2);
  // Adding the base of 10 to INT32_MAX leaves the signed 32-bit range, so the seek is refused and
  // the position reported is -1.
  EXPECT_FALSE(SeekLibraryFile(file, INT32_MAX, &reached)) << "past what DOS addresses";
  EXPECT_EQ(reached, -1);
  EXPECT_FALSE(ReadLibraryFileAt(file, INT32_MAX, bytes, 4, &got));
  CloseLibraryFile(&file);

  EXPECT_FALSE(SeekLibraryFile(file, 0, &reached)) << "a closed file";
  EXPECT_FALSE(ReadLibraryFileAt(file, 0, bytes, 4, &got));
}

TEST_F(LibraryFileTest, TextIsWholeWhenTheLookupGetsItsBytes) {
  struct Case {
    const char* what;
    std::vector<uint8_t> text;  // after a 4-byte index entry
    uint16_t count;
    bool whole;
  } cases[] = {
      {"a text and its NUL", {'a', 'b', 0}, 8, true},
      {"only the NUL, where 2 bytes are needed", {0}, 8, false},
      {"one byte and its NUL", {'a', 0}, 8, true},
      {"no NUL before the end", {'a', 'b', 'c'}, 8, false},
      {"no NUL, but the whole count", {'a', 'b', 'c', 'd'}, 4, true},
      {"nothing", {}, 8, false},
  };
  for (const Case& c : cases) {
    // The single index word holds 4, the offset just behind itself, which is where the text
    // starts. With a count of 4, "abcd" fills the request and is whole without a NUL; with 8,
    // "abc" ends too early.
    LibraryFile file = Open(Library({4}, c.text));
    char buffer[8];
    EXPECT_EQ(LibraryTextIsWhole(file, 4, buffer, c.count), c.whole) << c.what;
    CloseLibraryFile(&file);
  }
}

}  // namespace
}  // namespace orvane
