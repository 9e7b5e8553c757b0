// The terminal back end's writer: a shadow of what the terminal shows,
// compared with the memory screen's changed cells, and only what differs
// sent, as terminfo strings built once (runtime/terminal/terminal.cpp builds
// them from the description). It knows no descriptor: each frame goes to a
// sink in one piece.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane {

constexpr int WriterStringMax = 32;

// A terminfo string without its padding.
struct WriterString {
  char bytes[WriterStringMax];
  uint8_t length;
};

// A string of numeric parameters as decimals between fixed texts
// (\E[%i%p1%d;%p2%dH): texts[0] number texts[1] number texts[2]; offset is
// added to each number; swapped puts the second parameter first.
struct WriterTemplate {
  WriterString texts[3];
  int parameters;  // 0 when the terminal's string is not of this form
  int offset;
  bool swapped;
  // In place of the texts, for a string of another form: fills it, the
  // bytes written (at most 64).
  int (*fill)(int a, int b, char* out);
};

struct WriterCapabilities {
  WriterTemplate cup, csr, ech, cuf, cub, cud, cuu, indn, rin, il, dl;
  WriterString enacs, el, ind, ri, il1, dl1, cr, cub1, cud1, cuu1, civis, cnorm, smacs, rmacs,
      clear, sgr0, bold, blink, underline, reverse, smam, rmam;
  bool bce, am, xenl;
};

// An attribute byte's look: the flags below and, when colour is set, the
// terminal's colour numbers.
enum LookFlag : uint8_t { LookBold = 1, LookBlink = 2, LookUnderline = 4, LookReverse = 8 };
struct WriterLook {
  uint8_t flags;
  int8_t foreground, background;  // -1: the terminal's own
};

// A glyph: the bytes a screen byte is sent as, through the line-drawing set
// or not.
struct WriterGlyph {
  char bytes[4];
  uint8_t length;
  bool lineDrawing;
};

using WriterSink = void (*)(const char* bytes, size_t count);

// Takes the terminal's capabilities, the glyph of each byte and the sink;
// the shadow is forgotten.
void StartScreenWriter(const WriterCapabilities& capabilities, const WriterGlyph* glyphs,
                       WriterSink sink);

// Takes each attribute byte's look and the strings of the terminal's
// colours (foreground 0-15, background 0-7; empty for none); normal is the
// attribute the screen is cleared in.
void SetWriterLooks(const WriterLook* looks, const WriterString* foregrounds,
                    const WriterString* backgrounds, uint8_t normal);

// Nothing on the terminal is known any more (a resize, the terminal taken
// again): the next frame clears it and paints everything.
void ForgetShadow();

// Sends the memory screen's changes and the cursor, terminal size rows x
// columns, then tail (the bell, say), in one piece.
void WriteScreenFrame(int rows, int columns, const char* tail = nullptr, size_t tailLength = 0);

// Clears the terminal and shows one line (the terminal is too small),
// cursor hidden; the shadow is forgotten.
void WriteSingleLine(const char* text, int columns);

// Fills a template with its parameters; the bytes written.
int FillTemplate(const WriterTemplate& t, int a, int b, char* out);

}  // namespace orvane
