/*
 * Builds small message libraries byte by byte, writes them to a temporary directory and checks
 * opening, lookup by number, the one-text cache and what failures report. Numbers such as 0x8001
 * are looked up in the file, which has to be open by then; 0xFFF5 to 0xFFFE are slots for
 * registered texts, and low numbers such as 7 are built in. Failures go to a recorder whose hook
 * can fetch texts in turn, so a report may start another lookup inside the failed one. The fixture
 * resets the shared state around each test, including the current directory.
 */
#include "messages/message_library.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "messages/numbers.h"
#include "messages/report.h"
#include "runtime/core/bytes.h"
#include "runtime/dos/dos.h"
#include "support/files.h"
#include "support/module_reset.h"
#include "support/report_recorder.h"
#include "support/temp_dir.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using test::RecordReports;
using test::Report;
using test::Reports;
using test::ResetEveryModule;
using test::StopRecordingReports;
using test::TempDir;
using test::WriteFileBytes;

// A message library laid out by hand: header, index, texts.
std::vector<uint8_t> Library(const std::map<uint16_t, std::string>& texts,
                             std::string preamble = "test\r\n") {
  std::vector<uint8_t> bytes(preamble.begin(), preamble.end());
  // Seven header bytes follow the preamble: four fixed ones, then 2 where an error file has 3,
  // then the version, 1 and 0. With the default preamble of 6 bytes the index starts at 6 + 7 =
  // 13.
  bytes.insert(bytes.end(), {0x1A, 0x01, 0x23, 0xFA, 2, 1, 0});
  std::size_t base = bytes.size();
  // The index has a slot for each number from 0x8000 to the highest, and the map's last key is the
  // highest: 0x8047 gives 0x47 + 1 = 72 slots.
  uint32_t entries = texts.empty() ? 0 : (texts.rbegin()->first & 0x7FFF) + 1;
  // Slots left at 0 mean no text. A real offset cannot be 0, because offsets count from the start
  // of the index and the texts lie behind it.
  bytes.resize(base + 4 * entries, 0);
  for (const auto& [number, text] : texts) {
    uint32_t offset = static_cast<uint32_t>(bytes.size() - base);
    // The address is taken anew in each round, since appending a text can move the vector's
    // storage. For 0x8000 "zero" and 0x8003 "three" the index takes 16 bytes, so the offsets are
    // 16 and 16 + 5 = 21.
    PutLittle32(bytes.data() + base + 4 * (number & 0x7FFF), offset);
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
  }
  return bytes;
}

// As the real reporter does, which nests lookups: each report fetches a text.
bool fetchTexts = false;

class MessageLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEveryModule();
    ASSERT_FALSE(dir_.Path().empty());
    old_ = fs::current_path();
    fs::current_path(dir_);
    unsetenv("ORVANE_PATH");
    // The library is looked for in the current directory and along search paths; with these naming
    // missing directories and ORVANE_PATH unset, the tests find the files they wrote themselves.
    SetDosSearchDirectories("/nonexistent-program-dir", "/nonexistent-data-dir");
    fetchTexts = false;
    // While fetchTexts is set, an 'E' report asks for 0x8001 and an 'M' report for the text of its
    // own number.
    RecordReports([](const Report& r) {
      if (fetchTexts) GetMessage(r.kind == 'E' ? 0x8001 : r.number);
    });
  }
  void TearDown() override {
    fs::current_path(old_);
    ResetEveryModule();
  }
  void Write(const std::vector<uint8_t>& bytes, const char* name = "SYS$MSG.DAT") {
    ASSERT_TRUE(WriteFileBytes(dir_ / name, bytes));
  }
  TempDir dir_{"msg"};
  fs::path old_;
};

TEST_F(MessageLibraryTest, OpenResults) {
  struct Case {
    const char* what;
    bool present;
    std::vector<uint8_t> bytes;
    int16_t result;
  } cases[] = {
      {"a good library", true, Library({{0x8001, "x"}}), 0},
      {"no file", false, {}, -2},
      {"empty file: header unreadable", true, {}, -1},
      {"an error file", true, {0x1A, 0x01, 0x23, 0xFA, 3, 1, 0}, -3},
      {"version 1.1", true, {0x1A, 0x01, 0x23, 0xFA, 2, 1, 1}, -3},
      {"no header", true, std::vector<uint8_t>(500, 'x'), -3},
  };
  for (const Case& c : cases) {
    fs::remove(dir_ / "SYS$MSG.DAT");
    if (c.present) Write(c.bytes);
    EXPECT_EQ(OpenMessageLibrary(), c.result) << c.what;
    CloseMessageLibrary();
  }
}

TEST_F(MessageLibraryTest, FoundAlongThePathUnderAnyCase) {
  fs::create_directory(dir_ / "lib");
  ASSERT_TRUE(WriteFileBytes(dir_ / "lib" / "sys$msg.dat", Library({{0x8002, "along the path"}})));
  // The first directory does not exist and is passed over; the second holds the file in lower
  // case.
  setenv("ORVANE_PATH", "nothing;lib", 1);
  ASSERT_EQ(OpenMessageLibrary(), 0);
  EXPECT_STREQ(GetMessage(0x8002), "along the path");
  unsetenv("ORVANE_PATH");
}

TEST_F(MessageLibraryTest, BuiltInAndRegisteredTextsNeedNoFile) {
  EXPECT_STREQ(GetMessage(7), " Read File: ");
  EXPECT_STREQ(GetMessage(0), "Kestrane Editor");
  EXPECT_STREQ(GetMessage(14), "Orvane Editor  -  Press F1 for Help");
  EXPECT_STREQ(GetMessage(15), "");
  EXPECT_EQ(GetMessage(0xFFF5), nullptr);
  static const char kQuit[] = "Quit now?";
  RegisterMessage(0xFFF5, kQuit);
  RegisterMessage(0xFFFE, "last slot");
  // Pointers are compared: the registered text itself comes back, not a copy, so whoever registers
  // it has to keep it alive.
  EXPECT_EQ(GetMessage(0xFFF5), kQuit);
  EXPECT_STREQ(GetMessage(0xFFFE), "last slot");
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(MessageFileFetches(), 0);
}

TEST_F(MessageLibraryTest, RegisteringOutsideTheSlotsIsReported) {
  for (uint16_t number : {0xFFFF, 0xFFF4, 0x0003}) {
    Reports().clear();
    RegisterMessage(number, "never stored");
    ASSERT_EQ(Reports().size(), 1u);
    const Report& r = Reports()[0];
    EXPECT_EQ(r.kind, 'M');
    EXPECT_EQ(r.number, MessageNotRegistrable);
    EXPECT_EQ(r.severity, 2);
    // The argument is the number as a signed 16-bit value: 0xFFFF gives "-1" and 0xFFF4 gives
    // "-12".
    EXPECT_EQ(r.args, std::vector<std::string>{std::to_string(static_cast<int16_t>(number))});
  }
  for (uint16_t slot = 0xFFF5; slot <= 0xFFFE; ++slot) EXPECT_EQ(GetMessage(slot), nullptr);
}

TEST_F(MessageLibraryTest, OneEntryCache) {
  Write(Library({{0x8004, "four"}, {0x8047, "forty-seven"}}));
  ASSERT_EQ(OpenMessageLibrary(), 0);
  const char* first = GetMessage(0x8047);
  EXPECT_STREQ(first, "forty-seven");
  EXPECT_EQ(GetMessage(0x8047), first);
  EXPECT_EQ(MessageFileFetches(), 1);
  EXPECT_STREQ(GetMessage(0x8004), "four");
  EXPECT_STREQ(first, "four");  // one shared buffer
  EXPECT_STREQ(GetMessage(0x8047), "forty-seven");
  // Each change of number reads the file: 0x8047, 0x8004 and 0x8047 again make three, while the
  // immediate repeat of 0x8047 made none.
  EXPECT_EQ(MessageFileFetches(), 3);
  EXPECT_STREQ(first, "forty-seven");
  EXPECT_TRUE(Reports().empty());
}

TEST_F(MessageLibraryTest, FailedLookupsReportAndGiveAnEmptyText) {
  std::vector<uint8_t> bytes = Library({{0x8001, "one"}, {0x8003, "three"}});
  Write(bytes);
  ASSERT_EQ(OpenMessageLibrary(), 0);
  struct Case {
    uint16_t number;
    Report expected;
  } cases[] = {
      {0x8002, {'M', MessageNoText, 0, 3, {}}},  // index entry 0
      {0x9000, {'M', MessageNoText, 0, 3, {}}},  // past the index: no bytes taken for an entry
      {0xFFFF, {'M', MessageInvalidNumber, 0, 3, {}}},
  };
  for (const Case& c : cases) {
    Reports().clear();
    // A good lookup first fills the cache, so the fetch counted below can only come from the
    // failure having emptied it.
    GetMessage(0x8001);
    EXPECT_STREQ(GetMessage(c.number), "") << c.number;
    ASSERT_EQ(Reports().size(), 1u) << c.number;
    const Report& r = Reports()[0];
    EXPECT_EQ(r.kind, c.expected.kind);
    EXPECT_EQ(r.number, c.expected.number);
    EXPECT_EQ(r.severity, c.expected.severity);
    // The cache was dropped: asking again reads the file.
    int before = MessageFileFetches();
    GetMessage(0x8001);
    EXPECT_EQ(MessageFileFetches(), before + 1);
  }
}

TEST_F(MessageLibraryTest, ShortReadsAndSeeks) {
  // The last text is empty and only its NUL lies in the file.
  std::vector<uint8_t> bytes = Library({{0x8000, "zero"}, {0x8001, ""}});
  Write(bytes);
  ASSERT_EQ(OpenMessageLibrary(), 0);
  EXPECT_STREQ(GetMessage(0x8001), "");
  ASSERT_EQ(Reports().size(), 1u);
  Report r = Reports()[0];
  EXPECT_EQ(r.kind, 'E');
  EXPECT_EQ(r.number, ErrorShortRead);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.severity, 3);
  // The code is the count of bytes that came and the last argument the count needed: one NUL came
  // where a text read wants at least 2.
  EXPECT_EQ(r.args, (std::vector<std::string>{"SYS$MSG.DAT", "2"}));

  // The file shrinks under the open library: the entry read comes short
  // (3 of its 4 bytes remain after the 13-byte header).
  Reports().clear();
  ASSERT_EQ(truncate("SYS$MSG.DAT", 16), 0);
  EXPECT_STREQ(GetMessage(0x8000), "");
  ASSERT_EQ(Reports().size(), 1u);
  r = Reports()[0];
  EXPECT_EQ(r.number, 0x8003);
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(r.args, (std::vector<std::string>{"SYS$MSG.DAT", "4"}));

  // A closed library cannot seek.
  CloseMessageLibrary();
  Reports().clear();
  EXPECT_STREQ(GetMessage(0x8000), "");
  ASSERT_EQ(Reports().size(), 1u);
  r = Reports()[0];
  EXPECT_EQ(r.number, 0x8002);
  EXPECT_EQ(r.code, -1);
  EXPECT_EQ(r.args, std::vector<std::string>{"SYS$MSG.DAT"});
}

TEST_F(MessageLibraryTest, ATextWithoutItsNulIsCutAtTheBuffer) {
  std::vector<uint8_t> bytes = Library({{0x8000, "x"}});
  // Both the NUL and the x go; the index still points at their place, where the L's now begin. The
  // buffer holds 255 of them and a closing NUL.
  bytes.pop_back();
  bytes.pop_back();
  bytes.insert(bytes.end(), 300, 'L');  // no NUL anywhere after the text starts
  Write(bytes);
  ASSERT_EQ(OpenMessageLibrary(), 0);
  EXPECT_EQ(std::string(GetMessage(0x8000)), std::string(255, 'L'));

  bytes.resize(bytes.size() - 290);  // ends without a NUL after 10 bytes
  Write(bytes);
  ASSERT_EQ(OpenMessageLibrary(), 0);
  EXPECT_EQ(std::string(GetMessage(0x8000)), std::string(10, 'L'));
}

// A library is whole when its index reaches the highest number asked for
// and every text it names lies in the file, ended by its NUL or running on
// for a whole buffer.
TEST_F(MessageLibraryTest, WholeOnlyWhenTheIndexReachesTheNumberAndTheTextsLieInTheFile) {
  const std::vector<uint8_t> good = Library({{0x8000, "zero"}, {0x8003, "three"}});
  // The four slots end at 13 + 16 = 29; "zero" with its NUL fills 29 to 33 and "three" 34 to 39,
  // so the file has 40 bytes.
  const std::size_t base = 6 + 7, textsAt = base + 4 * 4;
  auto cut = [&](std::size_t size) {
    return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
  };
  std::vector<uint8_t> pastTheEnd = good;
  // Only the low byte changes, from 21 to 240, while index and texts together have 27 bytes. The
  // row asks for no more than 0x8000 and must still fail: a bad text beyond the highest number
  // counts too.
  pastTheEnd[base + 4 * 3] = 0xF0;  // 0x8003's text offset beyond the file
  std::vector<uint8_t> longLast = cut(good.size() - 1);
  longLast.insert(longLast.end(), 300, 'L');
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    MessageNumber highest;
    bool whole;
  } cases[] = {
      {"every number up to the highest", good, 0x8003, true},
      {"an index short of the highest", good, 0x8004, false},
      {"cut inside the index", cut(base + 4 * 2 + 1), 0x8001, false},
      {"cut inside the texts", cut(textsAt + 3), 0x8000, false},
      {"cut inside the last text", cut(good.size() - 2), 0x8003, false},
      {"cut after the last text's NUL", good, 0x8000, true},
      {"an empty last text, its NUL the file's last byte",
       Library({{0x8000, "zero"}, {0x8001, ""}}), 0x8001, false},
      {"a text offset past the end", pastTheEnd, 0x8000, false},
      {"a last text without a NUL for a whole buffer", longLast, 0x8003, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(c.bytes);
    ASSERT_EQ(OpenMessageLibrary(), 0);
    EXPECT_EQ(MessageLibraryIsWhole(c.highest), c.whole);
    CloseMessageLibrary();
  }
  EXPECT_FALSE(MessageLibraryIsWhole(0x8000)) << "a closed library";
  // The check leaves no text behind for GetMessage to take as cached.
  Write(good);
  ASSERT_EQ(OpenMessageLibrary(), 0);
  EXPECT_STREQ(GetMessage(0x8003), "three");
  ASSERT_TRUE(MessageLibraryIsWhole(0x8003));
  EXPECT_STREQ(GetMessage(0x8003), "three");
  EXPECT_TRUE(Reports().empty());
}

TEST_F(MessageLibraryTest, ReportsAreDroppedWithoutAnErrorWindow) {
  InstallReportRoutines(nullptr);
  Write(Library({{0x8001, "one"}}));
  ASSERT_EQ(OpenMessageLibrary(), 0);
  EXPECT_STREQ(GetMessage(0x8000), "");
  EXPECT_STREQ(GetMessage(0xFFFF), "");
  EXPECT_STREQ(GetMessage(0x8001), "one");
}

TEST_F(MessageLibraryTest, AReportFetchesItsTextInsideTheFailedLookup) {
  fetchTexts = true;
  Write(Library({{0x8001, "one"}, {0x8070, "No such message."}}));
  ASSERT_EQ(OpenMessageLibrary(), 0);
  // The nested fetch of 0x8070 fills the shared buffer with "No such message.", yet the outer
  // lookup must still give an empty text.
  EXPECT_STREQ(GetMessage(0x8000), "");
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].number, 0x8070);
  EXPECT_STREQ(GetMessage(0x8070), "No such message.");
}

void PrintShutDown() {
  DosWrite(1, "shut down\n", 10);
}

TEST_F(MessageLibraryTest, AnUnreadableLibraryEndsTheProgramAtDepthThree) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  fetchTexts = true;
  Write(Library({{0x8000, "zero"}, {0x8001, "one"}, {0x8003, "three"}}));
  ASSERT_EQ(OpenMessageLibrary(), 0);
  // With the file emptied each lookup in it fails: 0x8000 reports, the report asks for 0x8001,
  // that fails and reports in turn, and at the third level the program ends with code 1 instead of
  // nesting on.
  ASSERT_EQ(truncate("SYS$MSG.DAT", 0), 0);
  InstallShutDown(PrintShutDown);
  EXPECT_EXIT(
      {
        dup2(2, 1);  // the lines go to standard output; let the death test see them
        GetMessage(0x8000);
      },
      ::testing::ExitedWithCode(1),
      "shut down\nGetMessage unable to access the system message file \"SYS\\$MSG.DAT\"\\.\r\n"
      "The system message file is probably not the most current version\\.\r\n");
}

}  // namespace
}  // namespace orvane
