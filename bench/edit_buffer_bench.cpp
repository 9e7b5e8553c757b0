// Speed of the edit buffer's primitives on texts of N bytes of prose
// paragraphs (about 5 to 10 display lines each), the cursor in the middle of
// the text. An edit re-wraps only the paragraph around the cursor, so its
// cost should not grow with N.
//
// InsertChar and DeleteChar are timed one by one; every 64 of them the text
// is put back with the timer stopped. A move is timed together with the move
// back, and a cut with the paste that puts the block back, so that every
// iteration starts from the same place.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "editor/edit_buffer.h"
#include "runtime/core/cp437.h"

namespace orvane {
namespace {

constexpr int kWidth = 78;
constexpr int kLastRow = 20;
constexpr int kBatch = 64;  // edits between two restorations of the text

struct Prose {
  std::string text;
  int middle = 0;
};

// A paragraph of about `lines` display lines: words of 1 to 10 letters, and
// an LF at the end.
std::string Paragraph(std::mt19937& rng, int lines) {
  std::string paragraph;
  while (static_cast<int>(paragraph.size()) < lines * 70) {
    const int letters = static_cast<int>(1 + rng() % 10);
    for (int i = 0; i < letters; ++i) paragraph += static_cast<char>('a' + rng() % 26);
    paragraph += ' ';
  }
  paragraph.back() = '\n';
  return paragraph;
}

// n bytes of paragraphs of 5 to 10 lines. The same paragraph of 7 lines is
// centred on the middle of every text, so that every n edits alike.
Prose MakeProse(int n) {
  std::mt19937 rng(2024);
  const std::string centre = Paragraph(rng, 7);
  const int centreStart = n / 2 - static_cast<int>(centre.size()) / 2;
  Prose prose;
  std::string& text = prose.text;
  while (static_cast<int>(text.size()) < centreStart) {
    text += Paragraph(rng, static_cast<int>(5 + rng() % 6));
  }
  text.resize(centreStart);
  if (!text.empty()) text.back() = '\n';
  text += centre;
  while (static_cast<int>(text.size()) < n) {
    text += Paragraph(rng, static_cast<int>(5 + rng() % 6));
  }
  text.resize(n);
  text.back() = '\n';
  prose.middle = n / 2;
  return prose;
}

// An edit buffer on the prose with room to spare, the cursor at the start
// of the word in the middle of the text, on row 10 of the window.
class Session {
 public:
  Session(benchmark::State& state, int room) : prose_(MakeProse(static_cast<int>(state.range(0)))) {
    const int n = static_cast<int>(prose_.text.size());
    if (StartEditBuffer(&record_, prose_.text.c_str(), n + 1 + room, kWidth, kLastRow) != 0) {
      state.SkipWithError("the edit buffer could not be started");
      return;
    }
    started_ = true;
    SetCurrentEditBuffer(&record_);
    Reflow();
    MoveToTop();
    for (int i = 0; i < prose_.middle; ++i) MoveRight();
    MoveWordLeft();
    record_.cursorRow = 10;
    Redrawn();
  }
  ~Session() {
    if (started_) FreeEditBuffer(&record_);
    SetCurrentEditBuffer(nullptr);
    FreeCutBuffer();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool started() const { return started_; }
  EditBuffer& record() { return record_; }

  // What the display does between two keys.
  void Redrawn() {
    record_.changedFrom = record_.refreshTo = kNoPosition;
    record_.breakChanges = 0;
  }

 private:
  Prose prose_;
  EditBuffer record_{};
  bool started_ = false;
};

void BM_InsertChar(benchmark::State& state) {
  Session session(state, kBatch);
  if (!session.started()) return;
  static const char kTyped[] = "the quick brown fox jumps over the lazy dog ";
  int typed = 0;
  for (auto _ : state) {
    if (InsertChar(static_cast<uint8_t>(kTyped[typed % (sizeof kTyped - 1)])) != 0) {
      state.SkipWithError("InsertChar failed");
      break;
    }
    if (++typed == kBatch) {
      state.PauseTiming();
      for (int i = 0; i < kBatch; ++i) MoveLeft();
      for (int i = 0; i < kBatch; ++i) DeleteChar();
      session.Redrawn();
      typed = 0;
      state.ResumeTiming();
    }
  }
}

void BM_DeleteChar(benchmark::State& state) {
  Session session(state, 0);
  if (!session.started()) return;
  const EditBuffer& b = session.record();
  uint8_t deletedText[kBatch];
  for (int i = 0; i < kBatch; ++i) {
    const uint8_t c = b.memory[b.gapEnd + i];
    deletedText[i] = c == kSoftBreak ? BlankCharacter : c;
  }
  int deleted = 0;
  for (auto _ : state) {
    if (DeleteChar() != 0) {
      state.SkipWithError("DeleteChar failed");
      break;
    }
    if (++deleted == kBatch) {
      state.PauseTiming();
      for (uint8_t c : deletedText) InsertChar(c);
      for (int i = 0; i < kBatch; ++i) MoveLeft();
      session.Redrawn();
      deleted = 0;
      state.ResumeTiming();
    }
  }
}

void BM_MoveDown(benchmark::State& state) {
  Session session(state, 0);
  if (!session.started()) return;
  for (auto _ : state) {
    benchmark::DoNotOptimize(MoveDown());
    benchmark::DoNotOptimize(MoveUp());
  }
  state.SetLabel("down and back up");
}

void BM_MovePageDown(benchmark::State& state) {
  Session session(state, 0);
  if (!session.started()) return;
  for (auto _ : state) {
    benchmark::DoNotOptimize(MovePageDown());
    benchmark::DoNotOptimize(MovePageUp());
  }
  state.SetLabel("a page down and back up");
}

void BM_MoveWordRight(benchmark::State& state) {
  Session session(state, 0);
  if (!session.started()) return;
  for (auto _ : state) {
    benchmark::DoNotOptimize(MoveWordRight());
    benchmark::DoNotOptimize(MoveWordLeft());
  }
  state.SetLabel("a word right and back left");
}

// Marks a display line, cuts it and pastes it back where it was.
void BM_CutPaste(benchmark::State& state) {
  Session session(state, 0);
  if (!session.started()) return;
  for (auto _ : state) {
    ToggleMark();
    MoveDown();
    if (CutBlock() != 0 || PasteBlock() != 0) {
      state.SkipWithError("cut or paste failed");
      break;
    }
    MoveUp();
    session.Redrawn();
  }
  state.SetLabel("mark a line, cut, paste, back up");
}

constexpr int kSizes[] = {1024, 4096, 8190};

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : kSizes) b->Arg(n);
}

BENCHMARK(BM_InsertChar)->Apply(Sizes);
BENCHMARK(BM_DeleteChar)->Apply(Sizes);
BENCHMARK(BM_MoveDown)->Apply(Sizes);
BENCHMARK(BM_MovePageDown)->Apply(Sizes);
BENCHMARK(BM_MoveWordRight)->Apply(Sizes);
BENCHMARK(BM_CutPaste)->Apply(Sizes);

}  // namespace
}  // namespace orvane
