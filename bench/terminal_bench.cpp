// Bytes the terminal back end sends to a pseudo-terminal (xterm-256color,
// UTF-8) for the updates the editor makes most, and what an update costs.
// The counter bytes_per_update is the figure to watch; the time is the cost
// of one update without the reading of its output.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "runtime/overlay/overlay.h"
#include "runtime/screen/screen.h"
#include "runtime/terminal/terminal.h"

namespace orvane {
namespace {

// Attribute set 0 of the overlay's colour table: normal text, frames, the bar.
const uint8_t kTableA[] = {1, 0x17, 0x1F, 0x70, 0x30, 0x1B, 0x71};
const uint8_t kTableB[] = {1, 0x07, 0x0F, 0x70, 0x01, 0x0F, 0x09};
constexpr uint8_t kText = 0x17, kFrame = 0x1F, kBox = 0x70;

// The terminal: a pseudo-terminal of 25 x 80 whose output is counted.
struct Terminal {
  int master = -1, slave = -1;
  bool started = false;

  Terminal() {
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("NO_COLOR");
    unsetenv("LINES");
    unsetenv("COLUMNS");
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return;
    SetTerminalDevice(slave, slave);
    started = OvlInputOn() == 0;
    if (started) OvlInit(kTableA, kTableB);
  }

  // What the terminal received since the last call.
  size_t Drain() {
    size_t total = 0;
    char buffer[8192];
    pollfd p{master, POLLIN, 0};
    while (poll(&p, 1, 2) > 0) {
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      total += static_cast<size_t>(n);
    }
    return total;
  }
};

Terminal& TheTerminal() {
  static Terminal terminal;
  return terminal;
}

void Write(int row, int column, const std::string& text, uint8_t attribute) {
  OvlPutText(static_cast<int16_t>(row), static_cast<int16_t>(column), text.c_str(), attribute,
             static_cast<int16_t>(text.size()));
}

// An edit window filling the screen, some text in it, the cursor in the text.
void DrawEditScreen(Terminal& terminal, char variant, bool show = true) {
  OvlFill({0, 0, 25, 80}, ' ', kText);
  std::string rule(78, '\xCD');
  Write(0, 0, "\xC9" + rule + "\xBB", kFrame);
  Write(24, 0, "\xC8" + rule + "\xBC", kFrame);
  for (int r = 1; r < 24; ++r) {
    Write(r, 0, "\xBA", kFrame);
    Write(r, 79, "\xBA", kFrame);
    std::string line = "Line " + std::to_string(r) + " of the text, written in variant ";
    line += std::string(1, variant);
    line += std::string(static_cast<size_t>(70) - line.size() % 70, variant);
    Write(r, 2, line.substr(0, 76), kText);
  }
  OvlSetCursor(12, 10);
  OvlShowCursor();
  if (!show) return;
  OvlFlush();
  terminal.Drain();
}

void Report(benchmark::State& state, size_t bytes, size_t updates) {
  state.counters["bytes_per_update"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(updates ? updates : 1));
}

// A character typed at the cursor in a field of the given attribute: the
// edit window's normal text (0x17), or a prompt's field (0x70), which is not
// the colour the terminal rests in.
void BM_TypeOneCharacter(benchmark::State& state) {
  Terminal& terminal = TheTerminal();
  if (!terminal.started) return state.SkipWithError("no pseudo-terminal");
  DrawEditScreen(terminal, 'a');
  const uint8_t attribute = static_cast<uint8_t>(state.range(0));
  OvlPaint({12, 10, 1, 61}, attribute);
  OvlFlush();
  terminal.Drain();
  size_t bytes = 0, updates = 0, most = 0;
  int column = 10;
  char typed = 'k';
  for (auto _ : state) {
    OvlPutChars(12, static_cast<int16_t>(column), &typed, 1);
    column = column < 70 ? column + 1 : 10;
    OvlSetCursor(12, static_cast<int16_t>(column));
    OvlFlush();
    state.PauseTiming();
    size_t sent = terminal.Drain();
    bytes += sent;
    most = std::max(most, sent);
    ++updates;
    typed = typed == 'z' ? 'k' : static_cast<char>(typed + 1);
    state.ResumeTiming();
  }
  Report(state, bytes, updates);
  state.counters["most_bytes"] = static_cast<double>(most);
}

// A character typed at the cursor, written the way the edit window redraws
// it: the given number of cells from the cursor on, all but the first as
// they already were. The update should cost what the one changed cell
// costs, not what the written ones do: the time is that of the update alone
// (the reading of its output is left out).
void BM_UpdateTypedCharacter(benchmark::State& state) {
  Terminal& terminal = TheTerminal();
  if (!terminal.started) return state.SkipWithError("no pseudo-terminal");
  DrawEditScreen(terminal, 'a');
  const int written = static_cast<int>(state.range(0));
  std::string row(78, ' ');
  for (int c = 0; c < 50; ++c) row[c] = static_cast<char>('a' + c % 26);
  Write(12, 1, row, kText);
  OvlFlush();
  terminal.Drain();
  size_t bytes = 0, updates = 0;
  int column = 10;
  char typed = 'k';
  for (auto _ : state) {
    row[column - 1] = typed;
    Write(12, column, row.substr(column - 1, written), kText);
    column = column < 30 ? column + 1 : 10;
    OvlSetCursor(12, static_cast<int16_t>(column));
    auto start = std::chrono::steady_clock::now();
    OvlFlush();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    bytes += terminal.Drain();
    ++updates;
    typed = typed == 'z' ? 'k' : static_cast<char>(typed + 1);
  }
  Report(state, bytes, updates);
}

void BM_RewriteRow(benchmark::State& state) {
  Terminal& terminal = TheTerminal();
  if (!terminal.started) return state.SkipWithError("no pseudo-terminal");
  DrawEditScreen(terminal, 'a');
  const std::string rows[2] = {std::string(78, 'x'),
                               "A new line of text that replaces the row "
                               "entirely, with words of other lengths.."};
  size_t bytes = 0, updates = 0;
  for (auto _ : state) {
    Write(12, 1, rows[updates % 2].substr(0, 78), kText);
    OvlFlush();
    state.PauseTiming();
    bytes += terminal.Drain();
    ++updates;
    state.ResumeTiming();
  }
  Report(state, bytes, updates);
}

// A 7 x 40 box opened over the edit screen (framed, with a line of text)
// and closed again by restoring what it covered: two updates.
void BM_OpenAndClosePopup(benchmark::State& state) {
  Terminal& terminal = TheTerminal();
  if (!terminal.started) return state.SkipWithError("no pseudo-terminal");
  DrawEditScreen(terminal, 'a');
  const ScreenRect box = {9, 20, 7, 40};
  uint8_t saved[7 * 40 * 2];
  size_t opened = 0, closed = 0, updates = 0;
  for (auto _ : state) {
    OvlSaveRect(box, saved);
    OvlHideCursor();
    OvlFill(box, ' ', kBox);
    std::string rule(38, '\xC4');
    Write(9, 20, "\xDA" + rule + "\xBF", kBox);
    Write(15, 20, "\xC0" + rule + "\xD9", kBox);
    for (int r = 10; r < 15; ++r) {
      Write(r, 20, "\xB3", kBox);
      Write(r, 59, "\xB3", kBox);
    }
    Write(12, 23, "Keep the changes to this text?", kBox);
    OvlFlush();
    state.PauseTiming();
    opened += terminal.Drain();
    state.ResumeTiming();
    OvlRestoreRect(box, saved);
    OvlShowCursor();
    OvlFlush();
    state.PauseTiming();
    closed += terminal.Drain();
    ++updates;
    state.ResumeTiming();
  }
  Report(state, (opened + closed) / 2, updates);
  state.counters["open_bytes"] = static_cast<double>(opened) / static_cast<double>(updates);
  state.counters["close_bytes"] = static_cast<double>(closed) / static_cast<double>(updates);
}

void BM_RepaintWholeScreen(benchmark::State& state) {
  Terminal& terminal = TheTerminal();
  if (!terminal.started) return state.SkipWithError("no pseudo-terminal");
  size_t bytes = 0, updates = 0;
  for (auto _ : state) {
    state.PauseTiming();
    char variant = updates % 2 ? 'b' : 'c';
    state.ResumeTiming();
    // Every text cell changes; the frame stays.
    for (int r = 1; r < 24; ++r) {
      std::string line = "Row " + std::to_string(r) + " now reads " + std::string(60, variant);
      Write(r, 2, line.substr(0, 76), kText);
    }
    OvlFlush();
    state.PauseTiming();
    bytes += terminal.Drain();
    ++updates;
    state.ResumeTiming();
  }
  Report(state, bytes, updates);
}

// The whole edit screen drawn over a blank one, as at start.
void BM_PaintWholeScreen(benchmark::State& state) {
  Terminal& terminal = TheTerminal();
  if (!terminal.started) return state.SkipWithError("no pseudo-terminal");
  size_t bytes = 0, updates = 0;
  for (auto _ : state) {
    state.PauseTiming();
    OvlFill({0, 0, 25, 80}, ' ', kText);
    OvlFlush();
    terminal.Drain();
    state.ResumeTiming();
    DrawEditScreen(terminal, 'a', false);
    OvlFlush();
    state.PauseTiming();
    bytes += terminal.Drain();
    ++updates;
    state.ResumeTiming();
  }
  Report(state, bytes, updates);
}

// The text of a full-width window moves up a line and a new last line
// appears: the terminal scrolls instead of being written again.
void BM_ScrollFullWidth(benchmark::State& state) {
  Terminal& terminal = TheTerminal();
  if (!terminal.started) return state.SkipWithError("no pseudo-terminal");
  OvlFill({0, 0, 25, 80}, ' ', kText);
  for (int r = 0; r < 25; ++r)
    Write(r, 0, "Line " + std::to_string(r) + " of a long listing", kText);
  OvlHideCursor();
  OvlFlush();
  terminal.Drain();
  size_t bytes = 0, updates = 0;
  for (auto _ : state) {
    OvlScroll({0, 0, 25, 80}, kText, 1, ScrollUp);
    Write(24, 0, "Line " + std::to_string(25 + updates) + " of a long listing", kText);
    OvlFlush();
    state.PauseTiming();
    bytes += terminal.Drain();
    ++updates;
    state.ResumeTiming();
  }
  Report(state, bytes, updates);
}

BENCHMARK(BM_TypeOneCharacter)->Arg(kText)->Arg(kBox);
BENCHMARK(BM_UpdateTypedCharacter)->Arg(1)->Arg(44)->Arg(78)->UseManualTime()->Iterations(3000);
BENCHMARK(BM_RewriteRow);
BENCHMARK(BM_OpenAndClosePopup);
BENCHMARK(BM_RepaintWholeScreen);
BENCHMARK(BM_PaintWholeScreen);
BENCHMARK(BM_ScrollFullWidth);

}  // namespace
}  // namespace orvane
