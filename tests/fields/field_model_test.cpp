// Long random edits checked after every key against a plain string: the
// text, the cursor's text position where the rules are simple, and the
// virtual screen, which the field only ever writes from the cursor on.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "field_fixture.h"

namespace orvane::test {
namespace {

bool IsGap(char c) {
  return c == ' ' || c == '_';
}

struct Model {
  int rows, columns, maxlen;
  uint16_t flags;
  std::string text;
  bool changed = false;
  int position = 0;   // where the field's cursor was before the key
  int expected = -1;  // where it must be after the key; -1: anywhere the invariants allow
};

struct ModelRun {
  Model model;
  std::mt19937 random;
  int keysLeft;
  bool failed = false;
};
ModelRun* run = nullptr;

int FieldPosition() {
  Window* w = nullptr;
  CurrentWindow(&w);
  return w->cursorRow * w->descriptor.virtualColumns + w->cursorColumn;
}

// The field as the model sees it, after the key just read.
void Check() {
  Model& m = run->model;
  Window* w = nullptr;
  CurrentWindow(&w);
  int cells = m.rows * m.columns;
  std::string shown;
  for (int i = 0; i < cells; ++i) shown += static_cast<char>(w->virtualScreen[2 * i]);
  std::string want = m.text;
  want.resize(cells, ' ');
  int p = FieldPosition();
  EXPECT_EQ(shown, want);
  EXPECT_LE(p, static_cast<int>(m.text.size()));
  EXPECT_LT(w->cursorRow, m.rows);
  EXPECT_LT(w->cursorColumn, m.columns);
  if (m.expected >= 0) {
    EXPECT_EQ(p, m.expected);
  }
  if (::testing::Test::HasFailure()) run->failed = true;
}

// Picks the next key, applies it to the model, and types it.
void NextKey() {
  Model& m = run->model;
  std::mt19937& r = run->random;
  const int length = static_cast<int>(m.text.size());
  const int last = m.rows * m.columns - 1;
  const int p = FieldPosition();
  m.position = p;
  m.expected = -1;
  if (run->keysLeft-- == 0 || run->failed) {
    script.ready = Keys("[Ret]");
    return;
  }
  static const char* const kMoves[] = {"[Up]",     "[Down]",   "[Left]", "[Right]", "[Top]",
                                       "[Bottom]", "[Home]",   "[End]",  "[PgUp]",  "[PgDn]",
                                       "[WLeft]",  "[WRight]", "[Bksp]", "[Del]"};
  if (r() % 2 == 0) {
    static const char kTyped[] = "ab_ ZyC1";
    char c = kTyped[r() % (sizeof kTyped - 1)];
    script.ready = std::string(1, c);
    int16_t stored = FieldCharacter(m.flags, static_cast<uint8_t>(c));
    if (length < m.maxlen && stored >= 0) {
      m.text.insert(static_cast<std::size_t>(p), 1, static_cast<char>(stored));
      m.changed = true;
      m.expected = p < last ? p + 1 : p;
    } else {
      m.expected = p;
    }
    return;
  }
  std::string key = kMoves[r() % (sizeof kMoves / sizeof kMoves[0])];
  script.ready = Keys(key);
  if (key == "[Bksp]") {
    if (p > 0) {
      m.text.erase(static_cast<std::size_t>(p - 1), 1);
      m.changed = true;
    }
    m.expected = p > 0 ? p - 1 : 0;
  } else if (key == "[Del]") {
    if (p < length) {
      m.text.erase(static_cast<std::size_t>(p), 1);
      m.changed = true;
    }
    m.expected = p;
  } else if (key == "[Left]") {
    m.expected = p > 0 ? p - 1 : 0;
  } else if (key == "[Right]") {
    m.expected = p < length && p < last ? p + 1 : p;
  } else if (key == "[Up]") {
    m.expected = p >= m.columns ? p - m.columns : p;
  } else if (key == "[Top]") {
    m.expected = 0;
  } else if (key == "[Home]") {
    m.expected = p - p % m.columns;
  } else if (key == "[Bottom]") {
    m.expected = length <= last ? length : last;
  } else if (key == "[WLeft]") {
    int q = p - 1;
    while (q > 0 && (IsGap(m.text[q]) || !IsGap(m.text[q - 1]))) --q;
    m.expected = q > 0 ? q : 0;
  } else if (key == "[WRight]") {
    int q = p + 1;
    while (q < length && (IsGap(m.text[q]) || !IsGap(m.text[q - 1]))) ++q;
    if (q > length) q = length;
    m.expected = q < last ? q : last;
  }
}

// The field waits only once it has dealt with the key before.
void DealtWith(int) {
  if (!script.ready.empty()) return;
  Check();
  NextKey();
}

TEST_F(FieldTest, RandomEditsMatchTheModel) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    Model m;
    m.rows = 1 + static_cast<int>(random() % 4);
    m.columns = 1 + static_cast<int>(random() % 12);
    m.maxlen = static_cast<int>(random() % (m.rows * m.columns + 1));
    static const uint16_t kFlags[] = {0x0007, 0x0000, 0xC000, 0x6000};
    m.flags = kFlags[random() % 4];
    int entryLength = static_cast<int>(random() % (m.maxlen + 1));
    for (int i = 0; i < entryLength; ++i) m.text += "ab _c"[random() % 5];
    const std::string entry = m.text;

    InitWindows();
    OpenField(2, 2, 1 + static_cast<int>(random() % m.rows), std::min(m.columns, 6), m.rows,
              m.columns);
    StartScript({});
    ModelRun r{m, std::mt19937(seed * 7919u), 200, false};
    run = &r;
    script.onWait = DealtWith;
    // The first key comes with the first read: the cursor starts after the text.
    char text[64];
    std::strcpy(text, entry.c_str());
    int16_t result =
        EditField(text, static_cast<uint8_t>(m.maxlen), m.flags, NoWindow, nullptr, words_);
    run = nullptr;
    const Model& done = r.model;
    EXPECT_EQ(text, done.text);
    int16_t want =
        FieldAccepted | (done.changed ? FieldChanged : 0) | (done.text.empty() ? FieldEmpty : 0);
    EXPECT_EQ(result, want);
    if (r.failed) break;
  }
}

}  // namespace
}  // namespace orvane::test
