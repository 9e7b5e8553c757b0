// The program's line breaking and the copy in the data tool that checks help
// pages must cut every text alike: on random texts, and on the help pages as
// WriteLines writes them.
#include "dialogs/line_breaking.h"

#include <random>
#include <string>
#include <vector>

#include "box_fixture.h"
#include "dialogs/window_text.h"
#include "support/files.h"
#include "tools/datafiles/help_file.h"
#include "tools/datafiles/text_layout.h"

namespace orvane::test::boxes {
namespace {

// Cuts the text by calling BreakLine again from each line's next until the end is reached, so an
// empty text gives no lines. The loop ends only if next is always greater than s.
std::vector<std::pair<int, int>> ProgramLines(const std::string& text, int width) {
  std::vector<std::pair<int, int>> lines;
  for (int s = 0; s < static_cast<int>(text.size());) {
    TextLine line = BreakLine(text, s, width);
    lines.emplace_back(line.start, line.length);
    s = line.next;
  }
  return lines;
}

// Narrows the tool's offsets to int pairs, so that its result compares directly with that of
// ProgramLines.
std::vector<std::pair<int, int>> ToolLines(const std::string& text, int width) {
  std::vector<std::pair<int, int>> lines;
  for (const datafiles::BrokenLine& line : datafiles::BreakLines(text, width))
    lines.emplace_back(static_cast<int>(line.start), static_cast<int>(line.length));
  return lines;
}

TEST(LineBreaking, AgreesWithTheDataToolOnRandomTexts) {
  std::mt19937 random(7);
  // The array also holds the closing NUL as a sixth element; the draw modulo 5 below keeps it out
  // of the texts.
  const char alphabet[] = "ab  \n";  // blanks twice as likely as a letter
  for (int round = 0; round < 3000; ++round) {
    // Lengths run from 0 to 39, so the empty text is tried too.
    std::string text(random() % 40, ' ');
    for (char& ch : text) ch = alphabet[random() % 5];
    for (int width = 1; width <= 12; ++width)
      ASSERT_EQ(ProgramLines(text, width), ToolLines(text, width))
          << '"' << text << "\" at " << width;
  }
}

// At width 8 "abc de" stays one line of 6. At width 6 it would fill the line, so it breaks at the
// blank into 3 and 2 characters, and nothing counts as cut. "abcdef" at width 4 has no blank to
// break at and becomes 4 and 2, cut.
TEST(LineBreaking, MeasuresWidestLineCountAndCuts) {
  struct Case {
    const char* text;
    int width, limit;
    bool fits;
    TextShape shape;
  } cases[] = {
      {"abc de\n", 8, -1, true, {6, 1, false}},
      {"abc de\n", 6, -1, true, {3, 2, false}},
      {"abcdef\n", 4, -1, true, {4, 2, true}},
      {"abcdef\n", 4, 1, false, {4, 2, true}},
      {"ab\n\ncd\n", 4, -1, true, {2, 3, false}},
      // A line of the full width counts as cut, even when the word ends there.
      {"abcd\n", 4, -1, true, {4, 1, true}},
  };
  for (const Case& c : cases) {
    TextShape shape;
    // The shape is checked even where the limit is exceeded: with limit 1 the result is false, yet
    // both lines are still counted.
    EXPECT_EQ(MeasureText(c.text, c.width, c.limit, &shape), c.fits) << c.text << c.width;
    EXPECT_EQ(shape.widest, c.shape.widest) << c.text << c.width;
    EXPECT_EQ(shape.lines, c.shape.lines) << c.text << c.width;
    EXPECT_EQ(shape.cut, c.shape.cut) << c.text << c.width;
  }
}

using HelpPagesTest = BoxFixture;

TEST_F(HelpPagesTest, WriteLinesShowsThePagesAsTheToolLaidThemOut) {
  int pages = 0;
  for (const char* name : {"EDITHLP.HLP", "sys$help.dat"}) {
    datafiles::HelpFile file;
    datafiles::Diagnostic error;
    ASSERT_TRUE(
        datafiles::ReadHelp(FileByteVector(std::string(ORVANE_BUILD_DIR "/") + name), file, error))
        << name << ": " << error.reason;
    for (const auto& [topic, topicPages] : file.topics) {
      for (const datafiles::HelpPage& page : topicPages) {
        SCOPED_TRACE(std::string(name) + " topic " + std::to_string(topic));
        WindowDescriptor d = DecodeWindowDescriptor(page.window.data());
        d.top = 0;
        d.left = 0;
        WindowHandle h = OpenWindowFromDescriptor(&d);
        ASSERT_GE(h, 0);
        SelectWindow(h);
        Window* w = nullptr;
        CurrentWindow(&w);
        // Blank cells first, because each expected row is padded with blanks to the full row
        // length.
        FillArea(0, 0, d.virtualRows, d.virtualColumns, ' ', 2);
        const int rowLength = d.direct ? w->innerWidth : d.virtualColumns;
        std::vector<datafiles::BrokenLine> rows = datafiles::BreakLines(page.text, rowLength);
        ASSERT_LE(rows.size(), static_cast<std::size_t>(w->innerHeight));
        EXPECT_EQ(WriteLines(0, 0, page.text.c_str(), 2), static_cast<int16_t>(rows.size()));
        for (std::size_t r = 0; r < rows.size(); ++r) {
          std::string expected = page.text.substr(rows[r].start, rows[r].length);
          expected.resize(static_cast<std::size_t>(rowLength), ' ');
          std::string shown;
          for (int c = 0; c < rowLength; ++c) {
            // Each cell takes two bytes, the character first. Rows are virtualColumns apart even
            // when a direct window compares only innerWidth cells: with 80 columns, row 1, column
            // 3 is at byte 166.
            shown += static_cast<char>(
                w->virtualScreen[2 * (r * static_cast<std::size_t>(d.virtualColumns) + c)]);
          }
          EXPECT_EQ(shown, expected) << "row " << r;
        }
        CloseWindow(h);
        ++pages;
      }
    }
  }
  // Without this, help files that yielded no pages would let the test pass with nothing compared.
  EXPECT_GT(pages, 10);
}

}  // namespace
}  // namespace orvane::test::boxes
