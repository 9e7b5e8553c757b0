// Long random runs of a list box against a simple model of what it shows:
// which items are on the page, where the bar is, which lines are marked,
// the scroll marks, and where the search cursor stands. The keys come in
// bursts, so that the box also draws after several keys at once.
#include <algorithm>
#include <cctype>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "list_box_fixture.h"

namespace orvane::test::lists {
namespace {

constexpr int kWidth = 5;

// The page is described by its top item; a jump scrolls as little as it
// can, and a page never ends early while the list has items beyond it.
struct Model {
  std::vector<std::string> items;  // in the order the box shows them
  std::vector<bool> marked;
  int rows = 1;
  int current = -1;
  int top = 0;
  std::string search;
  int searchStart = 0;
  int beeps = 0;

  int Count() const { return static_cast<int>(items.size()); }

  void JumpTo(int item) {
    current = item;
    if (current < top) top = current;
    if (current > top + rows - 1) top = current - rows + 1;
    top = std::max(std::min(top, Count() - rows), 0);
  }

  bool Matches(int item) const {
    if (search.size() > items[item].size()) return false;
    for (std::size_t i = 0; i < search.size(); ++i) {
      if (std::toupper(static_cast<unsigned char>(search[i])) !=
          std::toupper(static_cast<unsigned char>(items[item][i]))) {
        return false;
      }
    }
    return true;
  }

  // True when an item from the search start on begins with the search text.
  bool Find() {
    for (int i = searchStart; i < Count(); ++i) {
      if (Matches(i)) {
        JumpTo(i);
        searchStart = i;
        return true;
      }
    }
    ++beeps;
    return false;
  }

  void Character(char ch) {
    if (ch == '\x12') {
      if (current >= 0) JumpTo(current);
      return;
    }
    search += ch;
    if (!Find()) search.pop_back();
  }

  void Key(LogicalKey key) {
    if (key == KeyBackspace) {
      if (!search.empty()) search.pop_back();
      searchStart = 0;
      Find();
      return;
    }
    search.clear();
    searchStart = 0;
    if (key == KeyRestore) std::fill(marked.begin(), marked.end(), false);
    if (current < 0) return;
    const int last = Count() - 1;
    switch (key) {
      case KeyMark:
        marked[current] = !marked[current];
        break;
      case KeyUp:
        if (current > 0) JumpTo(current - 1);
        break;
      case KeyDown:
        if (current < last) JumpTo(current + 1);
        break;
      case KeyTop:
        JumpTo(0);
        break;
      case KeyBottom:
        JumpTo(last);
        break;
      case KeyPageUp:
        if (current > top) {
          current = top;
        } else {
          JumpTo(std::max(current - (rows - 1), 0));
        }
        break;
      case KeyPageDown:
        if (current < top + rows - 1) {
          current = std::min(top + rows - 1, last);
        } else {
          JumpTo(std::min(current + rows - 1, last));
        }
        break;
      default:
        break;
    }
  }

  void Expect(const View& view) const {
    ASSERT_EQ(view.inner.size(), static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
      const int item = top + r;
      char mark = ' ';
      if (r == 0 && top > 0) mark = '^';
      if (r == rows - 1) mark = top + rows < Count() ? 'v' : ' ';
      std::string text = item < Count() ? items[item] : "";
      text.resize(kWidth, ' ');
      char look = '0';
      if (item < Count()) {
        look = item == current ? (marked[item] ? '5' : '2') : (marked[item] ? '1' : '0');
      }
      EXPECT_EQ(view.inner[r], (std::string(1, mark) + "|" + text)) << "row " << r;
      EXPECT_EQ(view.innerAttributes[r], "00" + std::string(kWidth, look)) << "row " << r;
    }
    if (!search.empty() && current >= 0) {
      EXPECT_EQ(view.cursorRow, current - top);
      EXPECT_EQ(view.cursorColumn, static_cast<int>(search.size()) + 1);
    } else {
      EXPECT_EQ(view.cursorRow, -1);
    }
  }
};

// What the random typist presses: a logical key or a character.
struct Press {
  const char* notation;
  int key;  // -1 for a character
};
const Press kPresses[] = {
    {"[Up]", KeyUp},
    {"[Down]", KeyDown},
    {"[Up]", KeyUp},
    {"[Down]", KeyDown},
    {"[PgUp]", KeyPageUp},
    {"[PgDn]", KeyPageDown},
    {"[Top]", KeyTop},
    {"[Bottom]", KeyBottom},
    {"[F4]", KeyMark},
    {"[F2]", KeyRestore},
    {"[Bksp]", KeyBackspace},
    {"[Left]", KeyLeft},
    {"[Right]", KeyRight},
    {"[Home]", KeyLineStart},
    {"[End]", KeyLineEnd},
    {"[Ins]", KeyInsert},
    {"[Del]", KeyDelete},
    {"[F3]", KeyEdit},
    {"[Tab]", KeyTab},
    {"[Ret]", KeyReturn},
    {"\x12", -1},
    {"a", -1},
    {"b", -1},
    {"c", -1},
    {"d", -1},
    {"B", -1},
    {"C", -1},
    {"x", -1},
};

using ListBoxModelTest = ListBoxFixture;

TEST_F(ListBoxModelTest, RandomRunsAgainstTheModel) {
  for (unsigned seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    FreeItems();
    Fresh();
    Model model;
    model.rows = 1 + below(7);
    std::set<std::string> words;
    const int count = below(4) == 0 ? below(3) : below(30);
    while (static_cast<int>(words.size()) < count) {
      std::string word;
      for (int i = 0, length = 1 + below(4); i < length; ++i)
        word += static_cast<char>('a' + below(4));
      words.insert(word);
    }
    std::vector<std::string> shuffled(words.begin(), words.end());
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    Items(shuffled);
    model.items.assign(words.begin(), words.end());
    model.marked.assign(words.size(), false);

    Item* current = nullptr;
    if (count > 0 && below(2) == 0) {
      const int start = below(count);
      current = Find(model.items[start]);
      model.top = start;
      model.JumpTo(start);
    } else if (count > 0) {
      model.JumpTo(0);
    }

    // Each look checks the model as it stood after the burst before it.
    for (int burst = 0; burst < 40; ++burst) {
      const int presses = 1 + below(4);
      for (int p = 0; p < presses; ++p) {
        const Press& press = kPresses[below(static_cast<int>(std::size(kPresses)))];
        Type(press.notation);
        if (press.key >= 0) {
          model.Key(static_cast<LogicalKey>(press.key));
        } else {
          model.Character(press.notation[0]);
        }
      }
      Then([model] { model.Expect(LookAtWindow()); });
    }
    Type("[Esc]");

    testing::internal::CaptureStdout();
    const int16_t result =
        Show(ListLeave | ListChooseMarked, static_cast<int16_t>(model.rows), kWidth, &current);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Text(current), model.current >= 0 ? model.items[model.current] : "(none)");
    EXPECT_EQ(std::count(output.begin(), output.end(), '\a'), model.beeps);
    EXPECT_TRUE(Reports().empty());
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace orvane::test::lists
