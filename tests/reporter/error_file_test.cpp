// The system error file: opening it, code lists searched as stored, texts
// cut to 41 characters, damaged files reported before the error asked for,
// the end of the program when the report of a failure fails too, and an
// entry in the built file for every error number the program reports.
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "messages/numbers.h"
#include "reporter_fixture.h"
#include "runtime/core/memory.h"
#include "support/files.h"
#include "tests/messages/numbers_in_use.h"

namespace orvane::test::reporter {
namespace {

using ErrorFileTest = ReporterFixture;

// Each case changes the file or the surroundings and then opens: 0 is success, -1 a file missing
// or refused, -2 no window to be had. A failed open must leave neither a window nor an open
// descriptor.
TEST_F(ErrorFileTest, OpenResults) {
  const CraftedFile good = ErrorFile({kSeekError, kReadError});
  struct Case {
    const char* what;
    std::function<void()> prepare;
    int16_t result;
  };
  const std::vector<Case> cases = {
      {"built file", [] {}, 0},
      {"crafted file", [&] { WriteErrorFile(good.bytes); }, 0},
      {"missing", [&] { fs::remove(dir_ / "SYS$ERR.DAT"); }, -1},
      {"a message library",
       [&] {
         fs::remove(dir_ / "SYS$ERR.DAT");
         fs::copy_file(dir_ / "SYS$MSG.DAT", dir_ / "SYS$ERR.DAT");
       },
       -1},
      {"version 2.0", [&] { WriteErrorFile(ErrorFile({kSeekError}, 3, 2).bytes); }, -1},
      {"empty", [&] { WriteErrorFile({}); }, -1},
      {"no memory for the window", [] { FailAllocationsAfter(0); }, -2},
      {"window table full",
       [] {
         // Opens windows until the handle comes back negative, so that no entry is left for the
         // error window.
         while (OpenWindow(0, 0, 3, 10, 1, 8, 0, nullptr, 0, 1, 0, 0, 0) >= 0) {
         }
       },
       -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before may have replaced or removed the file or used up the windows, so each round
    // starts from a window reset and a fresh copy; the remove comes first because copy_file does
    // not overwrite by default.
    InitWindows();
    fs::remove(dir_ / "SYS$ERR.DAT");
    fs::copy_file(fs::path(ORVANE_BUILD_DIR) / "SYS$ERR.DAT", dir_ / "SYS$ERR.DAT");
    int descriptors = OpenDescriptors();
    c.prepare();
    EXPECT_EQ(OpenErrorFile(), c.result);
    AllowAllocations();
    if (c.result == 0) {
      EXPECT_NE(ErrorWindowHandle(), NoWindow);
      CloseErrorFile();
    }
    EXPECT_EQ(ErrorWindowHandle(), NoWindow);
    EXPECT_EQ(OpenDescriptors(), descriptors) << "the file was left open";
  }
}

// A list holds pairs of code and detail number up to a pair whose second word is 0xFFFF, for the
// default detail, or 0xFFFE, for the detail in its own first word. Code 3 passes the pairs for 2
// and 5 and ends at {0x8099, 0xFFFE}, which gives 0x8099.
TEST_F(ErrorFileTest, CodeListsAreSearchedInOrder) {
  const std::string long50(50, 'x');
  struct Case {
    std::vector<std::pair<uint16_t, uint16_t>> list;
    // Signed here, an unsigned word in the file: -1 matches 0xFFFF and -2 matches 0xFFFE. In a
    // pair's first word these are ordinary codes; only the second word marks the end.
    int16_t code;
    MessageNumber detail;
    std::string text = "Crafted";
    std::string shown = "Crafted";
  };
  const std::vector<Case> cases = {
      {{{2, 0x8050}, {5, 0x8051}, {0x8099, 0xFFFE}}, 5, 0x8051},
      {{{2, 0x8050}, {5, 0x8051}, {0x8099, 0xFFFE}}, 2, 0x8050},
      {{{2, 0x8050}, {5, 0x8051}, {0x8099, 0xFFFE}}, 3, 0x8099},
      {{{7, 0x8060}, {0, 0xFFFF}}, 7, 0x8060},
      {{{7, 0x8060}, {0, 0xFFFF}}, 9, MessageDefaultDetail},
      {{{7, 0x8060}, {0, 0xFFFF}}, 0, MessageDefaultDetail},  // an end pair's code is no match
      {{{0xFFFF, 0x8061}, {0xFFFE, 0x8062}, {0, 0xFFFF}}, -1, 0x8061},
      {{{0xFFFF, 0x8061}, {0xFFFE, 0x8062}, {0, 0xFFFF}}, -2, 0x8062},
      {{{4, 0x8063}, {4, 0x8064}, {0, 0xFFFF}}, 4, 0x8063},  // the first match wins
      {{{0x8065, 0xFFFE}, {3, 0x8066}}, 3, 0x8065},          // nothing after the end counts
      {{{0, 0xFFFF}}, 0, MessageDefaultDetail, long50, std::string(41, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " detail " + std::to_string(c.detail));
    ResetErrorReporterForTests();
    WriteErrorFile(ErrorFile({kSeekError, kReadError, {0x8010, c.text, c.list}}).bytes);
    ASSERT_EQ(OpenErrorFile(), 0);
    MessageNumber detail = 0;
    EXPECT_EQ(GetError(0x8010, c.code, &detail), c.shown);
    EXPECT_EQ(detail, c.detail);
    EXPECT_TRUE(typist.looks.empty()) << "a report was shown";
  }
}

// The first line and the first detail line of a box: "-" without a first line.
std::string Summary(const Look& look) {
  // Only the first row of the details is kept, so the expected texts stop where that row does. The
  // bound i + 1 leaves room for the line after a label and holds for an empty box too.
  std::vector<std::string> lines = BoxLines(look.screen);
  std::string first = "-", detail;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] == "Error:") first = lines[i + 1];
    if (lines[i] == "Details:") detail = lines[i + 1];
  }
  return first + " / " + detail;
}

// The lookup fails and shows its own box inside the error's report, at depth 2; the error's box
// follows with a replacement text. The failure's report is looked up in the same crafted file,
// which is why seek and read errors have entries there.
TEST_F(ErrorFileTest, ADamagedFileIsReportedBeforeTheErrorAskedFor) {
  const std::string noEntry = "- / The system error file has no entry for the error being";
  const std::string unreadable =
      "The error's text could not be read (code 7) / "
      "No further details are available.";
  const std::string positioned =
      "A data file could not be positioned (code -1) / "
      "A place inside the file \"SYS$ERR.DAT\" could not be reached: the";
  // The code of a short read is the number of bytes that arrived, here 0 or 1 of 2.
  auto readShort = [](int got) {
    return "A data file could not be read whole (code " + std::to_string(got) +
           ") / The file \"SYS$ERR.DAT\" ended before the 2 bytes asked for were";
  };
  // 0x8010 has enough pairs that the bytes where 0x8050's entry would lie
  // are inside the file: its code list.
  std::vector<std::pair<uint16_t, uint16_t>> manyPairs;
  // These 300 pairs and the end pair take 1204 bytes. With 8 bytes an entry, 0x8050 would lie at 8
  // * 0x50 = 640 from the base, though the index ends at 8 * 0x11 = 136, so only the index's size
  // shows that it has no entry.
  for (uint16_t code = 100; code < 400; ++code) manyPairs.push_back({code, 0x8050});
  manyPairs.push_back({0, 0xFFFF});
  const CraftedError listed = {0x8010, "Crafted", manyPairs};

  struct Case {
    const char* what;
    uint16_t number;
    std::function<void(CraftedFile&)> damage;
    std::vector<std::string> boxes;
  };
  const std::vector<Case> cases = {
      {"number past the index", 0x8050, [](CraftedFile&) {}, {noEntry, unreadable}},
      {"both offsets 0", 0x8007, [](CraftedFile&) {}, {noEntry, unreadable}},
      {"one offset 0",
       0x8010,
       [](CraftedFile& f) { f.SetEntry(0x8010, 0, f.ListOffset(0x8010)); },
       {noEntry, unreadable}},
      {"text past the end of the file",
       0x8010,
       [](CraftedFile& f) { f.SetEntry(0x8010, 0x100000, f.ListOffset(0x8010)); },
       {readShort(0), unreadable}},
      {"text of one byte at the end",
       0x8010,
       [](CraftedFile& f) {
         // Offsets count from base. This one is the present end of the file, so it is taken before
         // the byte is added there.
         f.SetEntry(0x8010, static_cast<uint32_t>(f.bytes.size() - f.base), f.ListOffset(0x8010));
         f.bytes.push_back('A');
       },
       {readShort(1), unreadable}},
      {"text beyond any position a seek reaches",
       0x8010,
       [](CraftedFile& f) { f.SetEntry(0x8010, 0xFFFFFFF0u, f.ListOffset(0x8010)); },
       {positioned, unreadable}},
      {"code list without an end",
       0x8010,
       [](CraftedFile& f) {
         // Codes 100 to 109 stay whole, with the first word of the next pair. Code 7 matches none
         // of them, so the search reaches the missing second word and reads 0 bytes.
         f.bytes.resize(f.base + f.ListOffset(0x8010) + 4 * 10 + 2);  // half a pair left
       },
       {readShort(0), unreadable}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetErrorReporterForTests();
    CraftedFile file = ErrorFile({kSeekError, kReadError, listed});
    c.damage(file);
    WriteErrorFile(file.bytes);
    // Opening succeeds with each of these files; the damage shows only when the entry is looked
    // up.
    ASSERT_EQ(OpenErrorFile(), 0);
    typist.looks.clear();
    Scribble();
    std::vector<uint8_t> before = Snapshot();
    std::string beeps = Typed("\x1b\x1b", [&] { ReportError(c.number, 7, SeverityWarning); });
    std::vector<std::string> boxes;
    std::vector<int> depths;
    for (const Look& look : typist.looks) {
      boxes.push_back(Summary(look));
      depths.push_back(look.depth);
    }
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(depths, (std::vector<int>{2, 1}));  // the failure's box inside the error's
    EXPECT_EQ(beeps, "\a\a");
    EXPECT_EQ(ReporterDepth(), 0);
    EXPECT_TRUE(Snapshot() == before) << "the screen is not as it was";
  }
}

// Whole: the index reaches the highest number asked for, and every entry's
// text and code list lie in the file. An entry of two zeros names no error.
TEST_F(ErrorFileTest, WholeOnlyWhenTheIndexReachesTheNumberAndEveryEntryLiesInTheFile) {
  const CraftedError listed = {0x8010, "Crafted", {{2, 0x8050}, {0, 0xFFFF}}};
  auto file = [&](std::function<void(CraftedFile&)> change) {
    CraftedFile f = ErrorFile({kSeekError, kReadError, listed});
    change(f);
    return f.bytes;
  };
  auto cutTo = [](std::size_t size) {
    return [size](CraftedFile& f) { f.bytes.resize(f.base + size); };
  };
  // Entries 0x8000 to 0x8010 are 0x11 of 8 bytes, 136 in all, so a cut 5 bytes later falls among
  // the texts.
  const std::size_t index = 8 * 0x11;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint16_t highest;
    bool whole;
  } cases[] = {
      {"every entry whole", file([](CraftedFile&) {}), 0x8010, true},
      {"an index short of the highest", file([](CraftedFile&) {}), 0x8011, false},
      {"cut inside the index", file(cutTo(8 * 5 + 3)), 0x8003, false},
      {"cut inside a text", file([](CraftedFile& f) { f.bytes.resize(f.base + index + 5); }),
       0x8002, false},
      {"a code list without its end pair",
       file([](CraftedFile& f) { f.bytes.resize(f.bytes.size() - 4); }), 0x8010, false},
      {"a code list cut inside its end pair",
       file([](CraftedFile& f) { f.bytes.resize(f.bytes.size() - 1); }), 0x8010, false},
      {"a text past the end",
       file([](CraftedFile& f) { f.SetEntry(0x8010, 0x100000, f.ListOffset(0x8010)); }), 0x8010,
       false},
      {"a text of one byte at the end", file([](CraftedFile& f) {
         f.SetEntry(0x8010, static_cast<uint32_t>(f.bytes.size() - f.base), f.ListOffset(0x8010));
         f.bytes.push_back('A');
       }),
       0x8010, false},
      {"a text longer than a lookup reads",
       ErrorFile({kSeekError, kReadError, {0x8010, std::string(60, 'x'), {{0, 0xFFFF}}}}).bytes,
       0x8010, true},
      {"an entry of two zeros", file([](CraftedFile& f) { f.SetEntry(0x8010, 0, 0); }), 0x8010,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetErrorReporterForTests();
    WriteErrorFile(c.bytes);
    ASSERT_EQ(OpenErrorFile(), 0);
    // The check answers without a box, and judges what is stored: 60 characters count as whole
    // although GetError returns 41 at most.
    EXPECT_EQ(ErrorFileIsWhole(c.highest), c.whole);
    EXPECT_TRUE(typist.looks.empty()) << "the check reported";
  }
  ResetErrorReporterForTests();
  EXPECT_FALSE(ErrorFileIsWhole(0x8000)) << "a closed file";
}

void PrintShutDown() {
  std::string line = "shut down after " + std::to_string(typist.looks.size()) + " boxes\n";
  DosWrite(1, line.data(), static_cast<uint16_t>(line.size()));
}

// An entry that cannot be read is reported as an error of its own, which needs an entry in the
// same file. When that lookup fails too, the shut-down routine runs, GetError's two lines are
// written and the program exits with 1.
TEST_F(ErrorFileTest, AFailureWhileAFailureIsReportedEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  InstallShutDown(PrintShutDown);
  // Used as a regular expression, hence the escaped signs; it also fixes that the routine's line
  // comes before GetError's.
  const char* expected =
      "shut down after 0 boxes\n"
      "GetError unable to access the system error file \"SYS\\$ERR\\.DAT\"\\.\r\n"
      "The system error file is probably not the most current version\\.\r\n";
  // The file shrinks to its header once open: the error's entry reads
  // short, and so does that of the short read.
  ASSERT_EQ(OpenErrorFile(), 0);
  EXPECT_EXIT(
      {
        dup2(2, 1);
        ASSERT_EQ(truncate("SYS$ERR.DAT", 10), 0);
        ReportError(ErrorNoMemory, 0, SeverityError, {FormatArg::Word(4)});
      },
      ::testing::ExitedWithCode(1), expected);

  // The short read has no entry of its own to be reported with.
  ResetErrorReporterForTests();
  CraftedFile file = ErrorFile({kSeekError, {0x8010, "Crafted", {{0, 0xFFFF}}}});
  // Offset 0x100000 lies past the end: the seek there succeeds and the read of 2 bytes gets 0,
  // which is what makes the report of a short read necessary.
  file.SetEntry(0x8010, 0x100000, file.ListOffset(0x8010));
  WriteErrorFile(file.bytes);
  ASSERT_EQ(OpenErrorFile(), 0);
  EXPECT_EXIT(
      {
        dup2(2, 1);
        ReportError(0x8010, 0, SeverityWarning);
      },
      ::testing::ExitedWithCode(1), expected);
}

TEST_F(ErrorFileTest, EveryErrorNumberInUseHasAnEntry) {
  ASSERT_EQ(OpenErrorFile(), 0);
  // Start-up refuses a file whose index stops short of the highest one.
  ErrorNumber highest = 0;
  // Worked out from the list, so that an error added with a higher number fails here until
  // HighestErrorInUse follows.
  for (const test::ErrorInUse& e : test::kErrorsInUse) highest = std::max(highest, e.number);
  EXPECT_EQ(HighestErrorInUse, highest);
  EXPECT_TRUE(ErrorFileIsWhole(HighestErrorInUse));
  for (const test::ErrorInUse& e : test::kErrorsInUse) {
    const ErrorNumber number = e.number;
    SCOPED_TRACE(number);
    MessageNumber detail = 0;
    std::string text = GetError(number, 0, &detail);
    EXPECT_TRUE(typist.looks.empty()) << "the lookup reported a failure";
    EXPECT_FALSE(text.empty());
    // GetError falls back on this text for an entry it cannot read, so a text that is not empty
    // does not yet prove an entry. With text a std::string, the characters are compared, not
    // addresses.
    EXPECT_NE(text, GetMessage(MessageErrorTextUnreadable));
  }
}

}  // namespace
}  // namespace orvane::test::reporter
