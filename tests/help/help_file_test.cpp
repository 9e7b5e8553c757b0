/*
 * Checks the reader of the two help files, the application's and the system's, against files laid
 * out in memory for the case, and at the end against those the build makes. A request goes from
 * OpenHelpFiles to LookUpHelpTopic, which turns a topic into the offset of its first page and
 * selects the file, then to ReadHelpPage, which takes that offset and later the page's next one.
 * Topics with bit 0x8000 belong to the system file. The open files and the selection are state
 * kept between calls, so a read needs a lookup made after the latest opening.
 */
#include "help/help_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <optional>

#include "help_fixture.h"
#include "messages/numbers.h"
#include "support/files.h"
#include "tests/messages/numbers_in_use.h"

namespace orvane::test {
namespace {

const char* const kApp = "EDITHLP.HLP";
// OpenHelpFiles is given no name for the system file, so the tests must write it under exactly
// this one.
const char* const kSys = "sys$help.dat";

// The layout has one page for topic 0 and nothing else. The size sums further down count back from
// the end of the bytes and rely on that.
HelpLayout OneTopic(const std::string& text, std::string preamble = "help\r\n") {
  HelpLayout layout;
  layout.preamble = std::move(preamble);
  layout.topics[0] = {{text}};
  return layout;
}

// The text of the first page of topic, or nothing after a failure.
std::optional<std::string> FirstPageText(HelpTopic topic) {
  // Returns nothing both when a call fails and when the topic has no help (offset 0). The lookup
  // also selects the file that the read then uses. The page text belongs to the caller, so it is
  // copied before it is freed.
  uint32_t first;
  if (LookUpHelpTopic(topic, &first) != 0 || first == 0) return std::nullopt;
  HelpPage page;
  if (ReadHelpPage(first, &page) != 0) return std::nullopt;
  std::string text(page.text, page.length);
  FreeMemory(page.text);
  return text;
}

// The descriptor the process holds for path, or -1.
int HandleOf(const fs::path& path) {
  // Each entry here is a link named after the descriptor number and pointing at the full path of
  // the open file, so path must be absolute and free of links. An entry that can't be read gives
  // an empty path and doesn't match.
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(entry.path(), error) == path) return std::stoi(entry.path().filename());
  }
  return -1;
}

TEST_F(HelpTest, OpenResultsAndWarnings) {
  std::vector<uint8_t> good = HelpBytes(OneTopic(" x"));
  HelpLayout errorKind = OneTopic(" x"), newer = OneTopic(" x"), older = OneTopic(" x");
  errorKind.kind = 3;
  newer.minor = 1;
  older.major = 0;
  std::vector<uint8_t> header = HelpBytes(OneTopic(" x"));
  // Counts back over what follows the header: 2 bytes of topic count, 4 for the one index entry,
  // 24 of page head and 2 of text " x". So cut(base) ends right after the header and cut(base + 1)
  // halfway through the count.
  std::size_t base = header.size() - (2 + 4 + 24 + 2);
  auto cut = [&](std::size_t n) {
    return std::vector<uint8_t>(header.begin(), header.begin() + n);
  };
  // No value means the file is not written at all; an empty vector means a file of 0 bytes. The
  // two give different reports.
  const std::optional<std::vector<uint8_t>> kMissing;
  struct Case {
    const char* what;
    std::optional<std::vector<uint8_t>> app, sys;
    // 0 when nothing failed, -1 for the application file, -2 for the system file, and their sum -3
    // for both.
    int16_t result;
    std::vector<Report> reports;
  } cases[] = {
      {"both good", good, good, 0, {}},
      {"application file missing",
       kMissing,
       good,
       -1,
       {{'M', MessageHelpFileNotFound, 0, 3, {kApp}}}},
      {"system file missing", good, kMissing, -2, {{'M', MessageHelpFileNotFound, 0, 3, {kSys}}}},
      {"both missing",
       kMissing,
       kMissing,
       -3,
       {{'M', MessageHelpFileNotFound, 0, 3, {kApp}},
        {'M', MessageHelpFileNotFound, 0, 3, {kSys}}}},
      {"an error file", HelpBytes(errorKind), good, -1, {{'M', MessageNotAHelpFile, 0, 3, {kApp}}}},
      {"version 1.1", good, HelpBytes(newer), -2, {{'M', MessageNotAHelpFile, 0, 3, {kSys}}}},
      {"version 0.0", HelpBytes(older), good, -1, {{'M', MessageNotAHelpFile, 0, 3, {kApp}}}},
      {"no header at all",
       std::vector<uint8_t>(500, 'x'),
       good,
       -1,
       {{'M', MessageNotAHelpFile, 0, 3, {kApp}}}},
      {"an empty file",
       std::vector<uint8_t>{},
       good,
       -1,
       {{'M', MessageHelpFileUnreadable, 0, 3, {kApp}}}},
      {"ends after the header",
       good,
       cut(base),
       -2,
       {{'M', MessageHelpFileUnreadable, 0, 3, {kSys}}}},
      {"ends inside the topic count",
       cut(base + 1),
       good,
       -1,
       {{'M', MessageHelpFileUnreadable, 0, 3, {kApp}}}},
      {"ends after the topic count", cut(base + 2), good, 0, {}},
  };
  // Without the switch the system file is not opened, and the cases where it is missing or bad
  // would give 0.
  EnableSystemHelp();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Files from the case before must go, or a missing one would still be found. Removing a file
    // that isn't there is no error.
    fs::remove(dir_ / kApp);
    fs::remove(dir_ / kSys);
    if (c.app) Write(kApp, *c.app);
    if (c.sys) Write(kSys, *c.sys);
    Reports().clear();
    int before = OpenDescriptors();
    EXPECT_EQ(OpenHelpFiles(kApp), c.result);
    EXPECT_EQ(Reports(), c.reports);
    // A file that failed is closed again and its topics have no help.
    EXPECT_EQ(HelpTopicCount(0) == -1, (c.result & 1) != 0);
    // The low bit can stand for the application file, as -1 and -3 are odd and -2 is even. The
    // next bit can't do the same for the system file: it is set in -1 and clear in -3. So both
    // values are named.
    EXPECT_EQ(HelpTopicCount(0x8000) == -1, c.result == -2 || c.result == -3);
    CloseHelpFiles();
    EXPECT_EQ(OpenDescriptors(), before) << "a handle was left open";
  }
}

TEST_F(HelpTest, WhatIsOpenedFollowsTheNameAndTheSwitch) {
  Write(kApp, HelpBytes(OneTopic(" application")));
  // The system file is there and good, so the count of -1 below comes from the switch and not from
  // a missing file.
  Write(kSys, HelpBytes(OneTopic(" system")));
  // The switch is off: the system file is left alone.
  EXPECT_EQ(OpenHelpFiles(kApp), 0);
  EXPECT_EQ(HelpTopicCount(0x8000), -1);
  EXPECT_EQ(FirstPageText(0).value_or("?"), " application");
  EnableSystemHelp();
  // A null name and an empty one both mean no application file, which is no failure. The cast
  // gives both elements one type, which the braced list needs.
  for (const char* none : {static_cast<const char*>(nullptr), ""}) {
    EXPECT_EQ(OpenHelpFiles(none), 0);
    EXPECT_EQ(HelpTopicCount(0), -1);
    EXPECT_EQ(FirstPageText(0x8000).value_or("?"), " system");
  }
  EXPECT_TRUE(Reports().empty());

  // Names of up to 65 characters are kept; a longer one cannot be, and a
  // shortened one would name another file.
  std::string longest(HelpFileNameMax - 4, 'h');
  // The four characters bring the name to exactly HelpFileNameMax, the longest that is kept.
  longest += ".HLP";
  Write(longest, HelpBytes(OneTopic(" long")));
  // This file exists too, so the -1 below is due to the length of its name. If the name were cut
  // instead, the file with the text " long" would open.
  Write(longest + "X", HelpBytes(OneTopic(" longer")));
  EXPECT_EQ(OpenHelpFiles(longest.c_str()), 0);
  EXPECT_EQ(FirstPageText(0).value_or("?"), " long");
  EXPECT_EQ(OpenHelpFiles((longest + "X").c_str()), -1);
  EXPECT_EQ(Reports(),
            (std::vector<Report>{{'M', MessageHelpFileNotFound, 0, 3, {longest + "X"}}}));
  EXPECT_EQ(HelpTopicCount(0), -1);
}

TEST_F(HelpTest, FoundAlongThePath) {
  fs::create_directory(dir_ / "lib");
  // The name is in lower case while kApp is in upper case, so the search must also match without
  // regard to case.
  Write("lib/edithlp.hlp", HelpBytes(OneTopic(" on the path")));
  setenv("ORVANE_PATH", "lib", 1);
  EXPECT_EQ(OpenHelpFiles(kApp), 0);
  // The environment belongs to the whole process, so the variable is taken out before later tests
  // run. The file is already open and the read below no longer needs it.
  unsetenv("ORVANE_PATH");
  EXPECT_EQ(FirstPageText(0).value_or("?"), " on the path");
}

TEST_F(HelpTest, ReopeningClosesTheFilesFirstAndClosingEmptiesTheName) {
  Write(kApp, HelpBytes(OneTopic(" x")));
  Write(kSys, HelpBytes(OneTopic(" y")));
  EnableSystemHelp();
  int before = OpenDescriptors();
  ASSERT_EQ(OpenHelpFiles(kApp), 0);
  ASSERT_EQ(OpenHelpFiles(kApp), 0);
  // Two files open, not four: the second opening closed the pair from the first.
  EXPECT_EQ(OpenDescriptors(), before + 2);
  CloseHelpFiles();
  EXPECT_EQ(OpenDescriptors(), before);
  CloseHelpFiles();  // nothing open: nothing happens
  EXPECT_TRUE(Reports().empty());
  // Starts at a value other than 0, to show that the lookup itself stores 0. With nothing open a
  // lookup succeeds and finds no help.
  uint32_t first = 7;
  EXPECT_EQ(LookUpHelpTopic(0, &first), 0);
  EXPECT_EQ(first, 0u);
}

TEST_F(HelpTest, AFailedCloseIsReportedWithTheFileName) {
  Write(kApp, HelpBytes(OneTopic(" x")));
  Write(kSys, HelpBytes(OneTopic(" y")));
  EnableSystemHelp();
  ASSERT_EQ(OpenHelpFiles(kApp), 0);
  // The links under /proc hold the resolved path, so the name has to be made canonical to match.
  int handle = HandleOf(fs::canonical(dir_ / kSys));
  ASSERT_GE(handle, 0);
  ::close(handle);  // pulled from under the help files: their close fails
  CloseHelpFiles();
  EXPECT_EQ(Reports(),
            (std::vector<Report>{{'E', ErrorHelpFileNotClosed, DosErrorInvalidHandle, 3, {kSys}}}));
  // Although its close failed, the file no longer counts as open.
  EXPECT_EQ(HelpTopicCount(0x8000), -1);
}

TEST_F(HelpTest, EachFileCountsItsOffsetsFromItsOwnBase) {
  // Preambles of 3 and 302 bytes put the bases at different places. An offset counted from the
  // start of the file, or from the other file's base, would miss its page.
  HelpLayout app = OneTopic(" short preamble", "a\r\n");
  app.topics[3] = {{" three"}};
  Write(kApp, HelpBytes(app));
  Write(kSys, HelpBytes(OneTopic(" long preamble", std::string(300, 'p') + "\r\n")));
  EnableSystemHelp();
  ASSERT_EQ(OpenHelpFiles(kApp), 0);
  // The count runs to the highest topic, 3, so it is 4 although topics 1 and 2 have no pages.
  EXPECT_EQ(HelpTopicCount(0), 4);
  EXPECT_EQ(HelpTopicCount(0x8000), 1);
  // The reads go from the system file to the application file, so each lookup has to select its
  // file anew.
  EXPECT_EQ(FirstPageText(0x8000).value_or("?"), " long preamble");
  EXPECT_EQ(FirstPageText(0).value_or("?"), " short preamble");
  EXPECT_EQ(FirstPageText(3).value_or("?"), " three");
  EXPECT_TRUE(Reports().empty());
}

TEST_F(HelpTest, TopicsWithoutHelp) {
  HelpLayout layout;
  // Makes the index longer than topic 2 needs, which leaves entries 3 to 5 at 0.
  layout.count = 6;
  // Two pages: the last lies first, right after the index, so the words past
  // the index are its next offset (0) and its previous one (not 0).
  layout.topics[2] = {{" two"}, {" two, again"}};
  Write(kApp, HelpBytes(layout));
  ASSERT_EQ(OpenHelpFiles(kApp), 0);
  // Topic 7 is the telling case. The index takes bytes 2 to 25 from the base, so an entry 7 would
  // lie at byte 30, on the previous link of the page there. That is not 0 and would pass for help
  // if the topic were not held against the count. Topic 6 would read the next link, 0, and look
  // right by chance.
  struct Case {
    HelpTopic topic;
    bool help;
  } cases[] = {
      {2, true},
      {0, false},  // entry 0
      {5, false},  // the last entry, 0
      {6, false},  // at the count: past the index lie pages, not entries
      {7, false},
      {0x7FFF, false},       // far beyond
      {0x8002, false},       // the system file is closed
      {NoHelpTopic, false},  // the no-help topic
  };
  for (const Case& c : cases) {
    uint32_t first = 99;
    EXPECT_EQ(LookUpHelpTopic(c.topic, &first), 0) << std::hex << c.topic;
    EXPECT_EQ(first != 0, c.help) << std::hex << c.topic;
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(HelpTest, PagesChainBothWaysWhereverTheyLie) {
  HelpLayout layout;
  PageLayout one{" one", {7, 9, 5, 20, 3, 18, 1, 1, 3, 1, 0, 4}, 0};
  // Twelve different values, so two window fields read in the wrong order show up.
  PageLayout two{" two\n second line", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0};
  // 40000 is also more than a signed 16-bit number holds, so a length treated as signed would turn
  // negative.
  PageLayout three{std::string(40000, 'z'), {}, 0x1234};  // longer than one read; a stray title
  layout.topics[1] = {one, two, three};
  layout.topics[0] = {{" zero"}};
  Write(kApp, HelpBytes(layout));
  ASSERT_EQ(OpenHelpFiles(kApp), 0);
  uint32_t offset;
  ASSERT_EQ(LookUpHelpTopic(1, &offset), 0);
  std::vector<uint32_t> offsets;
  for (const PageLayout* expected : {&one, &two, &three}) {
    ASSERT_NE(offset, 0u);
    HelpPage page;
    ASSERT_EQ(ReadHelpPage(offset, &page), 0);
    // The first page has no previous one and gives 0; each later page gives the offset of the page
    // read just before it.
    EXPECT_EQ(page.previous, offsets.empty() ? 0 : offsets.back());
    offsets.push_back(offset);
    EXPECT_EQ(std::string(page.text, page.length), expected->text);
    EXPECT_EQ(page.text[page.length], '\0');
    const WindowDescriptor& w = page.window;
    // Listed in the order in which the bytes stand in the file, to compare with the layout's
    // array.
    std::array<uint8_t, 12> fields = {w.top,           w.left,        w.height,
                                      w.width,         w.virtualRows, w.virtualColumns,
                                      w.cursorVisible, w.frameStyle,  w.frameAttribute,
                                      w.saveUnder,     w.direct,      w.titleAttribute};
    EXPECT_EQ(fields, expected->window);
    // Page three has 0x1234 in its title field; the pointer must come out null all the same.
    EXPECT_EQ(w.title, nullptr);
    FreeMemory(page.text);
    offset = page.next;
  }
  EXPECT_EQ(offset, 0u);
  EXPECT_GT(offsets[0], offsets[1]);  // laid out last page first
  EXPECT_TRUE(Reports().empty());
}

TEST_F(HelpTest, DamagedFilesFailWithTheirReports) {
  // One topic of one page " abc": the page lies at offset 6 from the base.
  const std::vector<uint8_t> whole = HelpBytes(OneTopic(" abc"));
  // 6 bytes of count and index entry, 24 of page head and 4 of text. The head is read in steps: 20
  // bytes of links and descriptor, 2 of title, 2 of length. A file cut at base + 6 + 21 thus gives
  // the whole first step and 1 byte of the title, and the report names 1 byte read of 2 wanted.
  const std::size_t base = whole.size() - (6 + 24 + 4);
  enum Step { LookUp, Read };
  struct Case {
    const char* what;
    std::size_t size;     // bytes of the file kept
    uint32_t pageOffset;  // 0: the one the index gives
    Step failsAt;
    Report report;
  } cases[] = {
      {"no index entry", base + 2, 0, LookUp, {'E', ErrorShortRead, 0, 2, {kApp, "4"}}},
      {"half an index entry", base + 4, 0, LookUp, {'E', ErrorShortRead, 2, 2, {kApp, "4"}}},
      {"ends in the links", base + 6 + 5, 0, Read, {'E', ErrorShortRead, 5, 2, {kApp, "20"}}},
      {"ends in the descriptor",
       base + 6 + 19,
       0,
       Read,
       {'E', ErrorShortRead, 19, 2, {kApp, "20"}}},
      {"ends in the title", base + 6 + 21, 0, Read, {'E', ErrorShortRead, 1, 2, {kApp, "2"}}},
      {"ends in the length", base + 6 + 23, 0, Read, {'E', ErrorShortRead, 1, 2, {kApp, "2"}}},
      {"ends in the text", base + 6 + 26, 0, Read, {'E', ErrorShortRead, 2, 2, {kApp, "4"}}},
      {"page past the end", whole.size(), 0x10000, Read, {'E', ErrorShortRead, 0, 2, {kApp, "20"}}},
      {"page past what DOS addresses",
       whole.size(),
       0xFFFFFFF0,
       Read,
       {'E', ErrorSeekMissed, -1, 2, {kApp}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(kApp, std::vector<uint8_t>(whole.begin(), whole.begin() + c.size));
    ASSERT_EQ(OpenHelpFiles(kApp), 0);
    Reports().clear();
    uint32_t first = 1;
    int16_t looked = LookUpHelpTopic(0, &first);
    if (c.failsAt == LookUp) {
      EXPECT_EQ(looked, -1);
    } else {
      ASSERT_EQ(looked, 0);
      ASSERT_EQ(first, 6u);
      HelpPage page;
      // A value that is not null, to show that a failed read clears the pointer. It must not be
      // followed or freed.
      page.text = reinterpret_cast<char*>(1);
      EXPECT_EQ(ReadHelpPage(c.pageOffset != 0 ? c.pageOffset : first, &page), -1);
      EXPECT_EQ(page.text, nullptr);
    }
    EXPECT_EQ(Reports(), std::vector<Report>{c.report});
  }
}

TEST_F(HelpTest, NoMemoryForThePageText) {
  Write(kApp, HelpBytes(OneTopic(" abc")));
  ASSERT_EQ(OpenHelpFiles(kApp), 0);
  uint32_t first;
  ASSERT_EQ(LookUpHelpTopic(0, &first), 0);
  // The lookup is done by now, so the allocation that fails is the one in the page read.
  FailAllocationsAfter(0);
  HelpPage page;
  EXPECT_EQ(ReadHelpPage(first, &page), -1);
  AllowAllocations();
  // 5 is the 4 characters of " abc" and the zero byte that ends the text.
  EXPECT_EQ(Reports(), (std::vector<Report>{{'E', ErrorNoMemory, 0, 2, {"5"}}}));
  // The failure left the file where the next request can read it.
  EXPECT_EQ(FirstPageText(0).value_or("?"), " abc");
}

TEST_F(HelpTest, NothingSelectedNothingRead) {
  Write(kApp, HelpBytes(OneTopic(" abc")));
  ASSERT_EQ(OpenHelpFiles(kApp), 0);
  uint32_t first;
  ASSERT_EQ(LookUpHelpTopic(0, &first), 0);
  CloseHelpFiles();
  HelpPage page;
  // The offset is still a good number, but closing dropped the selection, so the read fails, and
  // does so without a report.
  EXPECT_EQ(ReadHelpPage(first, &page), -1);
  ASSERT_EQ(OpenHelpFiles(kApp), 0);
  EXPECT_EQ(ReadHelpPage(first, &page), -1);  // opening forgets the selection
  EXPECT_TRUE(Reports().empty());
}

// The help files the build makes, found as the program finds them.
TEST_F(HelpTest, BuiltFilesHavePagesForEveryTopicInUse) {
  // Searches the build's directory instead of the test's own, so the files opened are the ones
  // made there.
  SetDosSearchDirectories(ORVANE_BUILD_DIR, "");
  EnableSystemHelp();
  ASSERT_EQ(OpenHelpFiles("EDITHLP.HLP"), 0);
  for (HelpTopic topic : test::kTopicsInUse) {
    SCOPED_TRACE(testing::Message() << std::hex << topic);
    PushHelpContext(topic);
    EXPECT_EQ(CurrentHelpContext(), topic);
    // Taken off again at once, so the stack of help topics doesn't grow from one topic to the
    // next.
    PopHelpContext();
    uint32_t offset = 0, previous = 0;
    ASSERT_EQ(LookUpHelpTopic(topic, &offset), 0);
    EXPECT_NE(offset, 0u);
    for (int pages = 0; offset != 0; ++pages) {
      // A chain that ran in a circle would never reach offset 0. Up to 20 pages pass; a further
      // one ends the test.
      ASSERT_LT(pages, 20) << "the page chain does not end";
      HelpPage page;
      ASSERT_EQ(ReadHelpPage(offset, &page), 0);
      EXPECT_EQ(page.previous, previous);
      // Equal lengths mean that no zero byte stands inside the text, where it would cut the page
      // short for code that reads it as a string.
      EXPECT_EQ(std::strlen(page.text), page.length);
      EXPECT_GT(page.length, 0);
      EXPECT_GT(page.window.height, 2);
      EXPECT_LE(page.window.height, 25);
      EXPECT_LE(page.window.width, 80);
      EXPECT_EQ(page.window.saveUnder, 1);
      FreeMemory(page.text);
      // Kept for the next round, where the page's previous link has to lead back to this page.
      previous = offset;
      offset = page.next;
    }
  }
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace orvane::test
