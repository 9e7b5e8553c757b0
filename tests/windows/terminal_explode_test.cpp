// The opening animation as a terminal shows it: the probe's popup grows
// from its centre in steps that reach the terminal one after another, and
// opens whole at once when a key is already waiting.
#include <gtest/gtest.h>
#include <vterm.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "support/pty_screen.h"

namespace orvane::test {
namespace {

struct Box {
  int top, bottom, left, right;
  bool operator==(const Box&) const = default;
};

void PrintTo(const Box& b, std::ostream* os) {
  *os << "rows " << b.top << "-" << b.bottom << ", columns " << b.left << "-" << b.right;
}

// The probe's popup: 7 x 40, centred.
constexpr Box kPopup{9, 15, 20, 59};

// Replays what the program wrote into an emulated terminal of its own, one
// byte at a time from a mark, and lists the boxes drawn in the animation's
// corners inside the popup's rectangle, each once, in the order they
// stood. Byte by byte, every picture the terminal was handed is seen,
// however the reads happened to split the output.
class Replay {
 public:
  explicit Replay(const PtyScreen& pty) : rows_(pty.Rows()), columns_(pty.Columns()) {
    vterm_ = vterm_new(rows_, columns_);
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }
  ~Replay() { vterm_free(vterm_); }
  Replay(const Replay&) = delete;
  Replay& operator=(const Replay&) = delete;

  std::vector<Box> BoxesShown(const std::string& output, size_t mark) {
    vterm_input_write(vterm_, output.data(), mark);
    std::vector<Box> boxes;
    for (size_t i = mark; i < output.size(); ++i) {
      vterm_input_write(vterm_, output.data() + i, 1);
      Box b{};
      if (WholeBox(&b) && (boxes.empty() || !(boxes.back() == b))) boxes.push_back(b);
    }
    return boxes;
  }

 private:
  char32_t At(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    return cell.chars[0];
  }

  // One of each corner inside the popup's rectangle, at a rectangle's
  // corners: a picture between two steps, not one half drawn.
  bool WholeBox(Box* b) const {
    struct Corner {
      char32_t character;
      int count = 0, row = 0, column = 0;
    } corners[4] = {{U'┌'}, {U'┐'}, {U'└'}, {U'┘'}};
    for (int r = kPopup.top; r <= kPopup.bottom; ++r) {
      for (int c = kPopup.left; c <= kPopup.right; ++c) {
        char32_t ch = At(r, c);
        for (Corner& k : corners) {
          if (k.character == ch) ++k.count, k.row = r, k.column = c;
        }
      }
    }
    for (const Corner& k : corners) {
      if (k.count != 1) return false;
    }
    const Corner &tl = corners[0], &tr = corners[1], &bl = corners[2], &br = corners[3];
    if (tl.row != tr.row || bl.row != br.row || tl.column != bl.column || tr.column != br.column) {
      return false;
    }
    *b = {tl.row, bl.row, tl.column, tr.column};
    return true;
  }

  int rows_, columns_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
};

bool Inside(const Box& inner, const Box& outer) {
  return inner.top >= outer.top && inner.bottom <= outer.bottom && inner.left >= outer.left &&
         inner.right <= outer.right && !(inner == outer);
}

class TerminalExplodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        pty_.Start({ORVANE_WINDOWS_PROBE}, {"LC_ALL=C.UTF-8", "TERM=xterm-256color", "NO_COLOR",
                                            "ESCDELAY", "LINES", "COLUMNS", "ORVANE_PATH"}));
    ASSERT_TRUE(Reports("edit"));
    ASSERT_TRUE(pty_.WaitUntil([&] { return pty_.Cell(3, 1).character == U'W'; }));
    ASSERT_TRUE(pty_.AwaitIdle());
  }
  void TearDown() override {
    pty_.Type("q");
    EXPECT_EQ(pty_.WaitExit(), 0);
  }
  bool Reports(const std::string& expected) {
    std::string line;
    return pty_.ReadReport(&line) && line == expected;
  }
  bool PopupShown() {
    return pty_.WaitUntil(
        [&] { return pty_.RowText(13).find("Hello from a popup") != std::string::npos; });
  }

  PtyScreen pty_{25, 80};
};

TEST_F(TerminalExplodeTest, APopupGrowsFromItsCentreInStepsTheTerminalShows) {
  for (int round = 0; round < 2; ++round) {  // every opening, not only the first
    SCOPED_TRACE(round);
    size_t mark = pty_.Output().size();
    auto typed = std::chrono::steady_clock::now();
    pty_.Type("p");
    ASSERT_TRUE(Reports("popup"));
    auto opened = std::chrono::steady_clock::now();
    ASSERT_TRUE(PopupShown());

    std::vector<Box> boxes = Replay(pty_).BoxesShown(pty_.Output(), mark);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), kPopup);
    // The delay preset's 8 steps: 7 growing boxes before the full one. A
    // machine so loaded that a step took a quarter of a second would rightly
    // cut the animation short, so fewer are allowed, not none.
    EXPECT_GE(boxes.size(), 4u);
    EXPECT_LE(boxes.size(), 8u);
    for (size_t i = 1; i < boxes.size(); ++i) {
      EXPECT_TRUE(Inside(boxes[i - 1], boxes[i])) << "box " << i;
    }
    // The first step stands close around the centre.
    EXPECT_TRUE(boxes.front().top >= 10 && boxes.front().bottom <= 14 && boxes.front().left >= 30 &&
                boxes.front().right <= 49);
    EXPECT_LT(opened - typed, std::chrono::seconds(1));

    pty_.Type("c");
    ASSERT_TRUE(Reports("closed"));
  }
}

TEST_F(TerminalExplodeTest, AKeyWaitingOpensThePopupWhole) {
  size_t mark = pty_.Output().size();
  pty_.Type("px");  // a key the probe ignores waits while the popup opens
  ASSERT_TRUE(Reports("popup"));
  ASSERT_TRUE(PopupShown());
  std::vector<Box> boxes = Replay(pty_).BoxesShown(pty_.Output(), mark);
  EXPECT_EQ(boxes, std::vector<Box>{kPopup});
  pty_.Type("c");
  ASSERT_TRUE(Reports("closed"));
}

}  // namespace
}  // namespace orvane::test
