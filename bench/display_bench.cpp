// What the edit window's display costs per keystroke, on the memory screen
// and in the program's own window (21 rows of 78 columns inside a frame):
// typing a 2,000-character paragraph, typing in the middle of a short and of a
// long paragraph, a cursor move inside the window, and a page down through an
// 8 KB text. Each keystroke is a primitive followed by
// its redraw, as the key loop does when no input waits. cells_per_key counts
// the screen cells the redraw wrote (the span each row was written over).
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>

#include "editor/edit_buffer.h"
#include "editor/edit_display.h"
#include "runtime/screen/screen.h"
#include "windows/attributes.h"
#include "windows/frame.h"
#include "windows/window.h"

namespace orvane {
namespace {

constexpr int kRows = 21;
constexpr int kColumns = 78;
constexpr int kParagraph = 2000;
constexpr int kTextSize = 8192;
const uint8_t kSets[1 + 6] = {1, 0x07, 0x0F, 0x70, 0x1F, 0x4F, 0x2F};

// Prose: words of 1 to 10 letters, paragraphs of about `lines` lines.
std::string Prose(std::mt19937& rng, int length, int lines) {
  std::string text;
  int paragraph = 0;
  while (static_cast<int>(text.size()) < length) {
    int letters = static_cast<int>(1 + rng() % 10);
    for (int i = 0; i < letters; ++i) text += static_cast<char>('a' + rng() % 26);
    paragraph += letters + 1;
    if (lines > 0 && paragraph > lines * 70) {
      text += '\n';
      paragraph = 0;
    } else {
      text += ' ';
    }
  }
  text.resize(length);
  return text;
}

// The editor's window over a buffer holding text, drawn once.
class EditScreen {
 public:
  explicit EditScreen(const std::string& text) {
    ResetScreen(25, 80);
    InstallAttributeSets(kSets);
    SetAnimationDelayPreset(8);
    InitWindows();
    SelectWindow(
        OpenWindow(0, 0, kRows + 4, kColumns + 2, kRows, kColumns, 1, "Edit", 1, 2, 1, 1, 1));
    RefreshWindow();
    FillArea(0, 0, kRows, kColumns, ' ', 0);
    StartEditBuffer(&record_, text.c_str(), kTextSize + 1, kColumns, kRows - 1);
    SetCurrentEditBuffer(&record_);
    Reflow();
    MoveToTop();
    DrawEditWindow(1);
    CellsWritten();
  }
  ~EditScreen() {
    FreeEditBuffer(&record_);
    SetCurrentEditBuffer(nullptr);
    InitWindows();
  }

  // Cells written since the last call.
  static long CellsWritten() {
    long cells = 0;
    int first, last;
    for (int r = 0; r < 25; ++r) {
      if (TakeScreenChanges(r, &first, &last)) cells += last - first + 1;
    }
    return cells;
  }

 private:
  EditBuffer record_{};
};

void PerKey(benchmark::State& state, long keys, long cells) {
  state.counters["cells_per_key"] = benchmark::Counter(static_cast<double>(cells) / keys);
  state.counters["time_per_key"] = benchmark::Counter(
      static_cast<double>(keys), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TypeParagraph(benchmark::State& state) {
  std::mt19937 rng(7);
  const std::string paragraph = Prose(rng, kParagraph, 0);
  long cells = 0;
  {
    // Counted once, key by key, outside the timing.
    EditScreen screen("");
    for (char ch : paragraph) {
      InsertChar(static_cast<uint8_t>(ch));
      DrawEditWindow(1);
      cells += EditScreen::CellsWritten();
    }
  }
  long keys = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      EditScreen screen("");
      state.ResumeTiming();
      for (char ch : paragraph) {
        InsertChar(static_cast<uint8_t>(ch));
        DrawEditWindow(1);
      }
      state.PauseTiming();
    }
    keys += kParagraph;
    state.ResumeTiming();
  }
  state.counters["cells_per_key"] = benchmark::Counter(static_cast<double>(cells) / kParagraph);
  state.counters["time_per_key"] = benchmark::Counter(
      static_cast<double>(keys), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TypeParagraph)->Unit(benchmark::kMillisecond);

// Typing in the middle of one paragraph of the given length, the cursor
// standing on the window's last row when the paragraph is longer than the
// window: a key should cost what the changed rows cost, whatever the
// paragraph's length. A word of 40 keys is typed and taken out again
// (untimed), so the paragraph keeps its length. rewrapped_per_key counts the
// text positions from the cursor to where the wrap settled (refreshTo).
constexpr int kWord = 40;

// Returns the time the redraws took.
double TypeWord(bool count, long* cells, long* rewrapped) {
  double redraws = 0;
  for (int typed = 0; typed < kWord; ++typed) {
    InsertChar(static_cast<uint8_t>(typed % 6 == 5 ? ' ' : 'a' + typed % 26));
    if (count) {
      const EditBuffer& b = *CurrentEditBuffer();
      *rewrapped += b.refreshTo - b.gapEnd;
    }
    auto start = std::chrono::steady_clock::now();
    DrawEditWindow(1);
    redraws += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (count) *cells += EditScreen::CellsWritten();
  }
  return redraws;
}

void TakeWordOut() {
  for (int typed = 0; typed < kWord; ++typed) {
    MoveLeft();
    DeleteChar();
  }
  DrawEditWindow(1);
  EditScreen::CellsWritten();
}

// redrawOnly: the time is the redraws' alone, without the edits and their
// rewrapping.
void TypeInTheMiddle(benchmark::State& state, bool redrawOnly) {
  const int length = static_cast<int>(state.range(0));
  std::mt19937 rng(10);
  EditScreen screen(Prose(rng, length, 0));
  for (int i = 0; i < length / 2; ++i) MoveRight();
  DrawEditWindow(0);
  EditScreen::CellsWritten();
  long cells = 0, rewrapped = 0;
  TypeWord(true, &cells, &rewrapped);
  TakeWordOut();
  long keys = 0;
  double timed = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    double redraws = TypeWord(false, nullptr, nullptr);
    double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(redrawOnly ? redraws : whole);
    timed += redrawOnly ? redraws : whole;
    TakeWordOut();
    keys += kWord;
  }
  state.counters["cells_per_key"] = benchmark::Counter(static_cast<double>(cells) / kWord);
  state.counters["rewrapped_per_key"] = benchmark::Counter(static_cast<double>(rewrapped) / kWord);
  state.counters["ns_per_key"] = benchmark::Counter(keys > 0 ? timed * 1e9 / keys : 0);
}
void BM_TypeInTheMiddle(benchmark::State& state) {
  TypeInTheMiddle(state, false);
}
void BM_RedrawInTheMiddle(benchmark::State& state) {
  TypeInTheMiddle(state, true);
}
BENCHMARK(BM_TypeInTheMiddle)->Arg(200)->Arg(8000)->UseManualTime();
BENCHMARK(BM_RedrawInTheMiddle)->Arg(200)->Arg(8000)->UseManualTime();

// Down and up again on the middle rows of the window: the redraw only places the cursor.
void BM_CursorMove(benchmark::State& state) {
  std::mt19937 rng(8);
  EditScreen screen(Prose(rng, kTextSize - 2, 7));
  for (int i = 0; i < 10; ++i) MoveDown();
  DrawEditWindow(0);
  EditScreen::CellsWritten();
  long keys = 0;
  for (auto _ : state) {
    MoveDown();
    DrawEditWindow(0);
    MoveUp();
    DrawEditWindow(0);
    keys += 2;
  }
  PerKey(state, keys, EditScreen::CellsWritten());
}
BENCHMARK(BM_CursorMove);

// Page down from the window's last row: a window's height less one line, all of it drawn again.
void BM_PageDown(benchmark::State& state) {
  std::mt19937 rng(9);
  EditScreen screen(Prose(rng, kTextSize - 2, 7));
  MovePageDown();
  DrawEditWindow(0);
  EditScreen::CellsWritten();
  long keys = 0, cells = 0;
  for (auto _ : state) {
    if (MovePageDown() != 0 || CurrentEditBuffer()->gapEnd == CurrentEditBuffer()->bufferEnd) {
      state.PauseTiming();
      MoveToTop();
      DrawEditWindow(1);
      MovePageDown();
      DrawEditWindow(0);
      EditScreen::CellsWritten();
      state.ResumeTiming();
      continue;
    }
    DrawEditWindow(0);
    state.PauseTiming();
    cells += EditScreen::CellsWritten();
    ++keys;
    state.ResumeTiming();
  }
  PerKey(state, keys, cells);
}
BENCHMARK(BM_PageDown);

}  // namespace
}  // namespace orvane
