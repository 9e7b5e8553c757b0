#include "tools/datafiles/help_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "messages/numbers.h"
#include "tests/messages/numbers_in_use.h"
#include "tests/tools/datafile_checks.h"
#include "tools/datafiles/datafile.h"
#include "tools/datafiles/text_layout.h"

namespace orvane::datafiles {
namespace {

// The topics the program pushes, by file (bit 15 picks the system help
// file), as indexes within the file.
struct HelpFileInUse {
  const char* name;
  std::vector<uint16_t> topics;
};
std::vector<HelpFileInUse> HelpFilesInUse() {
  std::vector<HelpFileInUse> files = {{"EDITHLP.HLP", {}}, {"sys$help.dat", {}}};
  for (HelpTopic topic : test::kTopicsInUse) files[topic >> 15].topics.push_back(topic & 0x7FFF);
  return files;
}

TEST(HelpFile, BuiltFilesRoundTripByteForByte) {
  for (const HelpFileInUse& f : HelpFilesInUse()) ExpectBuiltFileRoundTrips(f.name);
}

TEST(HelpFile, EveryTopicInUseHasPagesThatFitTheirWindows) {
  for (const HelpFileInUse& f : HelpFilesInUse()) {
    HelpFile file;
    Diagnostic error;
    ASSERT_TRUE(ReadHelp(ReadBuiltFile(f.name), file, error)) << f.name << ": " << error.reason;
    for (uint16_t topic : f.topics) {
      EXPECT_LT(topic, file.topicCount) << f.name;
      ASSERT_EQ(file.topics.count(topic), 1u) << f.name << " topic " << std::hex << topic;
    }
    for (const auto& [topic, pages] : file.topics) {
      for (std::size_t k = 0; k < pages.size(); ++k) {
        const HelpPage& page = pages[k];
        const auto& w = page.window;
        SCOPED_TRACE(std::string(f.name) + " topic " + std::to_string(topic) + " page " +
                     std::to_string(k + 1));
        // The viewer centres the page on the screen (80 x 24 at the least),
        // writes its text from row 0, column 0 and closes it by restoring
        // what it hid.
        EXPECT_LE(w[PageHeight], 24);
        EXPECT_LE(w[PageWidth], 80);
        EXPECT_EQ(w[PageSaveUnder], 1);
        EXPECT_EQ(w[PageDirect], 0);
        int frame = w[PageFrameStyle] != 0 ? 2 : 0;
        int innerRows = w[PageHeight] - frame, innerColumns = w[PageWidth] - frame;
        EXPECT_GE(w[PageVirtualRows], innerRows);
        EXPECT_GE(w[PageVirtualColumns], innerColumns);
        std::vector<BrokenLine> rows = BreakLines(page.text, w[PageVirtualColumns]);
        EXPECT_LE(rows.size(), static_cast<std::size_t>(innerRows));
        for (const BrokenLine& row : rows)
          EXPECT_LE(row.length, static_cast<std::size_t>(innerColumns));
      }
    }
  }
  // The edit window's help: moving, editing, blocks, leaving and saving.
  HelpFile edit;
  Diagnostic error;
  ASSERT_TRUE(ReadHelp(ReadBuiltFile("EDITHLP.HLP"), edit, error));
  EXPECT_GE(edit.topics.at(TopicEditWindow).size(), 4u);
}

TEST(HelpFile, LinesBreakAsTheWindowWriterBreaksThem) {
  struct Case {
    const char* text;
    std::size_t width;
    std::vector<std::pair<std::size_t, std::size_t>> rows;  // start, length
  } cases[] = {
      {"", 5, {}},
      {"abc", 4, {{0, 3}}},
      {"abcd", 4, {{0, 4}}},                      // W characters only when cut
      {"abc def", 4, {{0, 3}, {4, 3}}},           // the blank at the break is dropped
      {"abcdefgh", 3, {{0, 3}, {3, 3}, {6, 2}}},  // no blank: hard cuts
      {"ab  cd", 4, {{0, 3}, {4, 2}}},            // the line ends before the blank found
      {"a\n\nb", 5, {{0, 1}, {2, 0}, {3, 1}}},    // a newline ends a line, even an empty one
      {"a\n", 5, {{0, 1}}},                       // a last newline opens no row
      {"ab\ncd ef", 6, {{0, 2}, {3, 5}}},         // a blank beyond the newline does not count
      {"  ab", 3, {{0, 1}, {2, 2}}},              // the last blank before W ends the line
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::size_t, std::size_t>> got;
    for (const BrokenLine& row : BreakLines(c.text, c.width))
      got.emplace_back(row.start, row.length);
    EXPECT_EQ(got, c.rows) << '"' << c.text << "\" at " << c.width;
  }
}

TEST(HelpFile, CompiledLayout) {
  std::vector<uint8_t> out;
  Diagnostic error;
  ASSERT_TRUE(CompileSource("t.txt",
                            "library help 1.0\n"
                            "topic 0001\n"
                            "page\n\"ab\"\n"
                            "page frame 1 3 size 5 10\n\"c\"\n",
                            out, error))
      << error.ToString();
  // clang-format off
  std::vector<uint8_t> expected = {
      0x1A, 0x01, 0x23, 0xFA, 4, 1, 0,      // header, base 7
      2, 0,                                 // two topics
      0, 0, 0, 0, 10, 0, 0, 0,              // topic 0 has no help; topic 1 at 10
      36, 0, 0, 0, 0, 0, 0, 0,              // page 1: next 36, no previous
      0, 0, 3, 5, 1, 3, 0, 2, 2, 1, 0, 0,   // sized to its text: 3 x 5, virtual 1 x 3
      0, 0, 2, 0, 'a', 'b',                 // no title, 2 bytes of text
      0, 0, 0, 0, 10, 0, 0, 0,              // page 2: last, previous 10
      0, 0, 5, 10, 3, 8, 0, 1, 3, 1, 0, 0,  // as its page line says
      0, 0, 1, 0, 'c'};
  // clang-format on
  EXPECT_EQ(out, expected);
}

TEST(HelpFile, BadSourcesAreRefusedWithLineAndReason) {
  const std::string head = "library help 1.0\n";
  struct Case {
    std::string body;
    int line;
    const char* reason;
  } cases[] = {
      {"topic 0000\npage\n\"" + std::string(78, 'x') + "\"\n", 3, "needs a window of 3 rows by 81"},
      {"topic 0000\npage size 5 20\n\"a\"\n\"b\"\n\"c\"\n\"d\"\n", 3, "takes 4 rows"},
      {"topic 0000\npage size 3 20\n\"" + std::string(30, 'x') + "\"\n", 3, "takes 2 rows"},
      {"topic 0000\npage size 5 20 virtual 2 18\n\"a\"\n", 3, "smaller than the inner area"},
      {"topic 0000\npage size 5 20 direct virtual 3 17\n\"a\"\n", 3, "direct page's virtual size"},
      {"topic 0000\npage size 25 20\n\"a\"\n", 3, "does not fit the screen"},
      {"topic 0000\npage frame 3 2\n\"a\"\n", 3, "frame style 3"},
      {"topic 0000\npage frame 1 6\n\"a\"\n", 3, "attribute indexes are 0 to 5"},
      {"topic 0000\npage colour 2\n\"a\"\n", 3, "unknown page setting"},
      {"topic 0000\npage size 5\n\"a\"\n", 3, "takes 2 decimal numbers"},
      {"topic 0000\npage\n\"a\\tb\"\n", 4, "control byte"},
      {"topic 0000\n\"a\"\n", 3, "outside a page"},
      {"page\n\"a\"\n", 2, "before the first topic"},
      {"topic 0000\npage\ntopic 0001\npage\n\"a\"\n", 3, "no text lines"},
      {"topic 0000\ntopic 0001\npage\n\"a\"\n", 2, "has no pages"},
      {"topic 0000\npage\n\"a\"\ntopic 0\npage\n\"b\"\n", 5, "given twice"},
      {"topics 0002\ntopic 0005\npage\n\"a\"\n", 2, "not below the topic count"},
      {"topic 8000\npage\n\"a\"\n", 2, "0 to 7FFF"},
      {"", 1, "no topics"},
  };
  for (const Case& c : cases) ExpectSourceRefused(head + c.body, c.line, c.reason);
}

TEST(HelpFile, DamagedBinariesAreRefused) {
  std::vector<uint8_t> good;
  Diagnostic error;
  ASSERT_TRUE(CompileSource("t",
                            "library help 1.0\ntopic 0001\npage\n\"ab\"\n"
                            "page size 5 10\n\"c\"\n",
                            good, error));
  // The layout of CompiledLayout: page 1 at file offset 17, page 2 at 43.
  auto damaged = [&](auto change) {
    std::vector<uint8_t> bytes = good;
    change(bytes);
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"a page that is its own next", damaged([](auto& b) { b[17] = 10; }), "cycle"},
      {"a wrong previous page", damaged([](auto& b) { b[47] = 0; }), "is broken"},
      {"a title field", damaged([](auto& b) { b[37] = 1; }), "title field"},
      {"a text cut short", damaged([](auto& b) { b.pop_back(); }), "runs past the end"},
      {"an index longer than the file", damaged([](auto& b) { b[8] = 0x10; }),
       "runs past the end of the file"},
      {"no topic count", damaged([](auto& b) { b.resize(8); }), "inside the topic count"},
      {"a first page in the index", damaged([](auto& b) { b[13] = 4; }), "into the topic index"},
      {"a window taller than the screen", damaged([](auto& b) { b[27] = 30; }),
       "does not fit the screen"},
      {"no save-under", damaged([](auto& b) { b[34] = 0; }), "save-under 0"},
      {"a window too narrow for its text", damaged([](auto& b) { b[28] = 3; }),
       "holds 2 characters; the window shows 1"},
      {"an empty index", damaged([](auto& b) { b[13] = 0; }), "holds no help"},
  };
  for (const Case& c : cases) ExpectBinaryRefused(c.bytes, c.reason, c.what);
}

}  // namespace
}  // namespace orvane::datafiles
