// The writer alone, without a terminal: the changes the editor makes most,
// as the bytes an xterm-256color would be sent (counted, not written) and
// the time the writer takes for them. bytes_per_frame is the figure to
// watch beside the time.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "runtime/screen/screen.h"
#include "runtime/terminal/screen_writer.h"

namespace orvane {
namespace {

constexpr uint8_t kText = 0x17, kFrame = 0x1F, kBox = 0x70, kBar = 0x30;

size_t sent = 0;
void Count(const char*, size_t count) {
  sent += count;
}

WriterString S(const char* text) {
  WriterString s{};
  s.length = static_cast<uint8_t>(std::strlen(text));
  std::memcpy(s.bytes, text, s.length);
  return s;
}

WriterTemplate T(const char* a, const char* b, const char* c, int parameters) {
  WriterTemplate t{};
  t.texts[0] = S(a);
  t.texts[1] = S(b);
  t.texts[2] = S(c);
  t.parameters = parameters;
  t.offset = parameters == 2 ? 1 : 0;
  return t;
}

// xterm-256color's strings, UTF-8 glyphs, the colour looks.
void StartXterm() {
  WriterCapabilities caps{};
  caps.cup = T("\033[", ";", "H", 2);
  caps.csr = T("\033[", ";", "r", 2);
  caps.ech = T("\033[", "X", "", 1);
  caps.cuf = T("\033[", "C", "", 1);
  caps.indn = T("\033[", "S", "", 1);
  caps.rin = T("\033[", "T", "", 1);
  caps.el = S("\033[K");
  caps.ind = S("\n");
  caps.ri = S("\033M");
  caps.il1 = S("\033[L");
  caps.dl1 = S("\033[M");
  caps.cr = S("\r");
  caps.cub1 = S("\b");
  caps.civis = S("\033[?25l");
  caps.cnorm = S("\033[?12l\033[?25h");
  caps.clear = S("\033[H\033[2J");
  caps.sgr0 = S("\033(B\033[m");
  caps.bold = S("\033[1m");
  caps.blink = S("\033[5m");
  caps.underline = S("\033[4m");
  caps.reverse = S("\033[7m");
  caps.bce = caps.am = caps.xenl = true;
  WriterGlyph glyphs[256];
  for (int b = 0; b < 256; ++b) {
    const char32_t c = b < 0x80 ? static_cast<char32_t>(b == 0 ? ' ' : b) : Cp437ToUnicode(b);
    WriterGlyph& g = glyphs[b];
    g = {};
    g.length = static_cast<decltype(g.length)>(EncodeUtf8(c, g.bytes));
  }
  StartScreenWriter(caps, glyphs, Count);
  constexpr int8_t kColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  WriterLook looks[256];
  for (int a = 0; a < 256; ++a) {
    looks[a] = {static_cast<uint8_t>(a & 0x80 ? LookBlink : 0),
                static_cast<int8_t>(kColour[a & 7] + (a & 8)), kColour[a >> 4 & 7]};
  }
  WriterString fg[16], bg[8];
  for (int c = 0; c < 16; ++c) {
    fg[c] = S(("\033[" + std::to_string(c < 8 ? 30 + c : 90 + c - 8) + "m").c_str());
  }
  for (int c = 0; c < 8; ++c) bg[c] = S(("\033[" + std::to_string(40 + c) + "m").c_str());
  SetWriterLooks(looks, fg, bg, kText);
}

void Write(int row, int column, const std::string& text, uint8_t attribute) {
  OvlPutText(static_cast<int16_t>(row), static_cast<int16_t>(column), text.c_str(), attribute,
             static_cast<int16_t>(text.size()));
}

// The edit window over the whole 25 x 80 screen, its text in variant.
void DrawEditScreen(char variant) {
  OvlFill({0, 0, 25, 80}, ' ', kText);
  const std::string rule(78, '\xCD');
  Write(0, 0, "\xC9" + rule + "\xBB", kFrame);
  Write(24, 0, "\xC8" + rule + "\xBC", kFrame);
  for (int r = 1; r < 24; ++r) {
    Write(r, 0, "\xBA", kFrame);
    Write(r, 79, "\xBA", kFrame);
    Write(r, 2, "Line " + std::to_string(r) + " of the text " + std::string(50, variant), kText);
  }
  OvlSetCursor(12, 10);
  OvlShowCursor();
}

void Frame() {
  WriteScreenFrame(25, 80);
}

void Prepare() {
  ResetScreen(25, 80);
  StartXterm();
  DrawEditScreen('a');
  Frame();
  sent = 0;
}

void Report(benchmark::State& state) {
  state.counters["bytes_per_frame"] = benchmark::Counter(
      static_cast<double>(sent) / static_cast<double>(state.iterations() ? state.iterations() : 1));
}

void BM_WriterTypedCell(benchmark::State& state) {
  Prepare();
  int column = 10;
  for (auto _ : state) {
    const char typed = static_cast<char>('k' + column % 10);
    OvlPutChars(12, static_cast<int16_t>(column), &typed, 1);
    column = column < 70 ? column + 1 : 10;
    OvlSetCursor(12, static_cast<int16_t>(column));
    Frame();
  }
  Report(state);
}

// The status line changes a few characters in the bar's colours.
void BM_WriterStatusChange(benchmark::State& state) {
  Prepare();
  int n = 0;
  for (auto _ : state) {
    Write(24, 60, " Line " + std::to_string(100 + n % 800) + " ", kBar);
    ++n;
    Frame();
  }
  Report(state);
}

// A page down: every text row of the window changes.
void BM_WriterPage(benchmark::State& state) {
  Prepare();
  int n = 0;
  for (auto _ : state) {
    for (int r = 1; r < 24; ++r) {
      Write(r, 1, std::string(78, ' '), kText);
      Write(r, 2, "Page " + std::to_string(n) + " row " + std::to_string(r) + " words words",
            kText);
    }
    ++n;
    Frame();
  }
  Report(state);
}

// The terminal known no more: everything painted again.
void BM_WriterWholeRepaint(benchmark::State& state) {
  Prepare();
  for (auto _ : state) {
    ForgetShadow();
    MarkScreenChanged();
    Frame();
  }
  Report(state);
}

// One step of a popup's opening: a box of 7 x 40 framed in another colour,
// then what it covered back.
void BM_WriterPopupStep(benchmark::State& state) {
  Prepare();
  const ScreenRect box = {9, 20, 7, 40};
  uint8_t saved[7 * 40 * 2];
  for (auto _ : state) {
    OvlSaveRect(box, saved);
    OvlFill(box, ' ', kBox);
    const std::string rule(38, '\xC4');
    Write(9, 20, "\xDA" + rule + "\xBF", kBox);
    Write(15, 20, "\xC0" + rule + "\xD9", kBox);
    for (int r = 10; r < 15; ++r) {
      Write(r, 20, "\xB3", kBox);
      Write(r, 59, "\xB3", kBox);
    }
    Frame();
    OvlRestoreRect(box, saved);
    Frame();
  }
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(sent) /
                         static_cast<double>(2 * (state.iterations() ? state.iterations() : 1)));
}

// The text area (inside the frame) moves up a line and a new line appears.
void BM_WriterScrollTextArea(benchmark::State& state) {
  Prepare();
  int n = 0;
  for (auto _ : state) {
    OvlScroll({1, 1, 23, 78}, kText, 1, ScrollUp);
    Write(23, 2, "New line " + std::to_string(n++) + " at the bottom", kText);
    Frame();
  }
  Report(state);
}

BENCHMARK(BM_WriterTypedCell);
BENCHMARK(BM_WriterStatusChange);
BENCHMARK(BM_WriterPage);
BENCHMARK(BM_WriterWholeRepaint);
BENCHMARK(BM_WriterPopupStep);
BENCHMARK(BM_WriterScrollTextArea);

}  // namespace
}  // namespace orvane
