/*
 * Checks how ReadLibraryHeader finds the 7 header bytes behind a preamble and what it answers for
 * files that do not fit. Header() and Append() build the bytes; the loop writes them over one
 * file, opens it through DosOpen and compares the result and the base.
 */
#include "runtime/library_file/library_header.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/dos/dos.h"
#include "support/temp_dir.h"

namespace orvane {
namespace {

// The filler 'p' is not Ctrl-Z (0x1A), so the first 0x1A in the result is the header's own.
std::vector<uint8_t> Header(std::size_t preamble, uint8_t kind, uint8_t major, uint8_t minor) {
  std::vector<uint8_t> bytes(preamble, 'p');
  bytes.insert(bytes.end(), {0x1A, 0x01, 0x23, 0xFA, kind, major, minor});
  return bytes;
}

std::vector<uint8_t> Append(std::vector<uint8_t> bytes, std::size_t extra) {
  bytes.resize(bytes.size() + extra, 0x55);
  return bytes;
}

TEST(ReadLibraryHeader, CraftedFiles) {
  // Signature bytes without the leading Ctrl-Z must not be taken for a header: 6 such bytes plus
  // the real 7 put the base at 13.
  std::vector<uint8_t> signatureInPreamble = {0x01, 0x23, 0xFA, 2, 1, 0};
  auto afterIt = Header(0, 2, 1, 0);
  signatureInPreamble.insert(signatureInPreamble.end(), afterIt.begin(), afterIt.end());
  std::vector<uint8_t> wrongSignature = Header(3, 2, 1, 0);
  // With 3 preamble bytes, index 5 is the signature's third byte, 0x23 in a good file.
  wrongSignature[5] = 0x24;

  // The base is the preamble plus 7. A preamble of 403 ends the header at byte 410 and is
  // accepted; one of 404 would end it at 411 and gives -1. Kind 0x82 compares as 130 - 256 = -126.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int16_t kind, major, minor;
    int16_t result;
    int32_t base;
  } cases[] = {
      {"only the 7 header bytes", Header(0, 2, 1, 0), 2, 1, 0, 0, 7},
      {"preamble and contents", Append(Header(20, 2, 1, 0), 100), 2, 1, 0, 0, 27},
      {"preamble of 403 bytes", Append(Header(403, 1, 1, 2), 50), 1, 1, 2, 0, 410},
      {"Ctrl-Z at 404", Append(Header(404, 2, 1, 0), 50), 2, 1, 0, -1, -99},
      {"Ctrl-Z at 409", Append(Header(409, 2, 1, 0), 50), 2, 1, 0, -1, -99},
      {"no Ctrl-Z in 410 bytes", std::vector<uint8_t>(600, 'x'), 2, 1, 0, -1, -99},
      {"header cut short", std::vector<uint8_t>{'a', 0x1A, 0x01, 0x23, 0xFA, 2}, 2, 1, 0, -1, -99},
      {"empty file", {}, 2, 1, 0, -3, -99},
      {"version 1.1 where 1.0 demanded", Header(5, 2, 1, 1), 2, 1, 0, -2, -99},
      {"version 2.0 where 1.0 demanded", Header(5, 2, 2, 0), 2, 1, 0, -2, -99},
      {"error file opened as messages", Header(5, 3, 1, 0), 2, 1, 0, -1, -99},
      {"signature wrong", wrongSignature, 2, 1, 0, -1, -99},
      {"signature inside the preamble", signatureInPreamble, 2, 1, 0, 0, 13},
      {"kind byte read as signed", Header(0, 0x82, 1, 0), static_cast<int16_t>(-126), 1, 0, 0, 7},
  };

  const test::TempDir dir("header");
  ASSERT_FALSE(dir.Path().empty());
  const std::string path = (dir / "file.dat").string();
  for (const Case& c : cases) {
    int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
    ::close(fd);
    int16_t handle = DosOpen(path.c_str(), 0);
    ASSERT_GE(handle, 0) << c.what;
    // A failed read has to leave this value as it is.
    int32_t base = -99;
    EXPECT_EQ(ReadLibraryHeader(handle, c.kind, c.major, c.minor, &base), c.result) << c.what;
    EXPECT_EQ(base, c.base) << c.what;
    DosClose(handle);
  }
}

TEST(ReadLibraryHeader, ReadErrorCountsAsNothingRead) {
  int32_t base = -99;
  // No file was opened under this handle. The answer is the same -3 that an empty file gives, so a
  // caller cannot tell the two apart.
  EXPECT_EQ(ReadLibraryHeader(1234, 2, 1, 0, &base), -3);
  EXPECT_EQ(base, -99);
}

}  // namespace
}  // namespace orvane
