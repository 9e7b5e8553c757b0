// The writer against an emulated terminal (libvterm), in this process: long
// random runs of the overlay routines on the memory screen (text, fills,
// scrolls of whole and partial widths, rows drawn again a few rows away as
// the edit window does, boxes opened and closed, the cursor), each frame
// fed to the emulator, which must then show every cell as the memory
// screen holds it, on terminals with and without colour, erasing with the
// background, erasing characters or a line-drawing set of their own.
#include "runtime/terminal/screen_writer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/core/cp437.h"
#include "runtime/screen/screen.h"
#include "runtime/terminal/expected_cells.h"
#include "runtime/terminal/terminal.h"

namespace orvane {
namespace {

using test::Colours;
using test::ExpectedLook;
using test::Look;
using test::NarrowGlyph;

// Overlay calls, random or scripted, change the memory screen; WriteScreenFrame turns the changes
// into terminal bytes, and Feed hands these to a libvterm emulator whose cells are then compared
// with the memory screen. Feed takes no user argument, so it reaches the emulator through a
// file-level pointer, which must be set before the writer starts and must outlast the last frame.
// The comparison holds only right after a frame is written, since the two sides may rightly differ
// between frames.
constexpr int kRows = 25, kColumns = 80;

struct Emulator {
  VTerm* vterm = nullptr;
  VTermScreen* screen = nullptr;
  bool cursorVisible = true;
  std::string sent;

  Emulator() {
    vterm = vterm_new(kRows, kColumns);
    vterm_set_utf8(vterm, 1);
    screen = vterm_obtain_screen(vterm);
    // Static because libvterm keeps the pointer to this table rather than a copy. Emulators share
    // it, and the user pointer given with it tells the callback which one to update.
    static VTermScreenCallbacks callbacks{};
    callbacks.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      if (prop == VTERM_PROP_CURSORVISIBLE)
        static_cast<Emulator*>(user)->cursorVisible = value->boolean;
      return 1;
    };
    vterm_screen_set_callbacks(screen, &callbacks, this);
    // The hard reset prepares the screen for use and comes after the callbacks are set, so the
    // initial cursor visibility is reported too.
    vterm_screen_reset(screen, 1);
  }
  // The screen belongs to the VTerm and is freed with it.
  ~Emulator() { vterm_free(vterm); }
};

Emulator* emulator = nullptr;
void Feed(const char* bytes, size_t count) {
  emulator->sent.append(bytes, count);
  vterm_input_write(emulator->vterm, bytes, count);
}

// Gives -1 for the default colour, the palette index for an indexed one and -2 for direct RGB. The
// default is tested first because it is a flag beside the colour's kind: a default colour is also
// RGB or indexed.
int ColourNumber(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return -1;
  }
  return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -2;
}

struct WriterCase {
  const char* name;
  const char* type;
  bool utf8;
  bool colour;
  // The colours expected on the emulator, separate from the flag passed to the writer: Vt100
  // passes true for colour yet expects None.
  Colours colours;
  bool hidesCursor = true;  // the terminal can hide its cursor (civis)
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes.
void PrintTo(const WriterCase& c, std::ostream* out) {
  *out << c.name;
}

// The differences between the emulator and the memory screen; empty when
// they agree.
std::string Differences(const WriterCase& c) {
  std::ostringstream out;
  int shown = 0;
  for (int r = 0; r < kRows; ++r) {
    for (int col = 0; col < kColumns; ++col) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(emulator->screen, VTermPos{r, col}, &cell);
      const uint8_t byte = ScreenCharacter(r, col), attribute = ScreenAttribute(r, col);
      // Byte 0 counts as a blank, as does an emulator cell that holds no character. With UTF-8,
      // byte 0xBA is wanted as U+2551, the double vertical line.
      const char32_t want = byte == 0 ? U' ' : c.utf8 ? Cp437ToUnicode(byte) : NarrowGlyph(byte);
      const char32_t got = cell.chars[0] == 0 ? U' ' : cell.chars[0];
      const Look wanted = ExpectedLook(attribute, c.colours);
      const Look look{ColourNumber(cell.fg, true), ColourNumber(cell.bg, false),
                      cell.attrs.bold != 0,        cell.attrs.underline != 0,
                      cell.attrs.reverse != 0,     cell.attrs.blink != 0};
      // The counter rises only for cells that differ, so at most six are listed, even if all 2000
      // are wrong.
      if ((got != want || !(look == wanted)) && shown++ < 6) {
        out << "(" << r << "," << col << ") byte " << std::hex << int(byte) << " attribute "
            << int(attribute) << ": U+" << uint32_t(want) << " wanted, U+" << uint32_t(got)
            << std::dec << " fg " << look.foreground << "/" << wanted.foreground << " bg "
            << look.background << "/" << wanted.background << " flags " << look.bold
            << look.underline << look.reverse << look.blink << "\n";
      }
    }
  }
  const ScreenCursor cursor = GetScreenCursor();
  if (c.hidesCursor && cursor.visible != emulator->cursorVisible) {
    out << "cursor visibility differs\n";
  }
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(emulator->vterm), &pos);
  // The position matters only while the cursor is visible; a hidden one may rest anywhere.
  if (cursor.visible && (pos.row != cursor.row || pos.col != cursor.column)) {
    out << "cursor at " << pos.row << "," << pos.col << ", wanted " << cursor.row << ","
        << cursor.column << "\n";
  }
  return out.str();
}

class Drawer {
 public:
  Drawer(unsigned seed, bool narrow) : random_(seed) {
    for (int b = 0; b < 256; ++b) {
      // The narrow pool leaves out 00 to 1F, 7F, DB to DF and FF, which leaves 217 of the 256
      // bytes.
      if (!narrow || (b >= 0x20 && b < 0x7F) || (b >= 0x80 && b <= 0xDA) || (b >= 0xE0 && b < 0xFF))
        pool_.push_back(static_cast<uint8_t>(b));
    }
  }

  // Two of the twelve choices put text and three (9 to 11) put characters; the others have one
  // each. Column and length are drawn independently, so text may run past the right edge, as 30
  // characters from column 79 do.
  void Step() {
    const int16_t row = static_cast<int16_t>(Below(kRows));
    const int16_t column = static_cast<int16_t>(Below(kColumns));
    const std::string text = Text(1 + Below(30));
    switch (Below(12)) {
      case 0:
      case 1:
        // The length is passed because the full pool holds byte 0, so a terminator could not mark
        // the end.
        OvlPutText(row, column, text.c_str(), Attribute(), static_cast<int16_t>(text.size()));
        break;
      case 2:
        OvlFill(Rect(), Below(3) == 0 ? ' ' : Character(), Attribute());
        break;
      case 3:
        OvlPaint(Rect(), Attribute());
        break;
      case 4: {
        ScreenRect rect = Rect();
        if (Below(2) == 0) rect = {rect.top, 0, rect.height, kColumns};
        // The distance may exceed the height: a rectangle of one row can be scrolled by three.
        OvlScroll(rect, Attribute(), static_cast<int16_t>(1 + Below(3)),
                  Below(2) ? ScrollUp : ScrollDown);
        break;
      }
      case 5: {
        // Rows drawn again a few rows away, as the edit window scrolls.
        const int top = Below(kRows - 4), height = 3 + Below(kRows - top - 3);
        // The shift stays below the height, so at least one row is moved: a height of 3 allows a
        // shift of 1 or 2.
        const int shift = 1 + Below(std::min(3, height - 1));
        // Two bytes for each cell, its character and its attribute.
        std::vector<uint8_t> cells((height - shift) * kColumns * 2);
        const bool up = Below(2) == 0;
        const int16_t from = static_cast<int16_t>(up ? top + shift : top);
        const int16_t to = static_cast<int16_t>(up ? top : top + shift);
        const int16_t n = static_cast<int16_t>(height - shift);
        OvlSaveRect({from, 0, n, kColumns}, cells.data());
        OvlRestoreRect({to, 0, n, kColumns}, cells.data());
        // With top 4, height 6 and shift 2, moving up copies rows 6 to 9 onto 4 to 7 and frees 8
        // and 9. The fill spares columns 0 and 79, where a window's frame would stand.
        const int16_t freed = static_cast<int16_t>(up ? top + height - shift : top);
        OvlFill({freed, 1, static_cast<int16_t>(shift), kColumns - 2}, ' ', Attribute());
        break;
      }
      case 6: {
        const ScreenRect rect = Rect();
        std::vector<uint8_t> saved(rect.height * rect.width * 2);
        OvlSaveRect(rect, saved.data());
        OvlFill(rect, Character(), Attribute());
        // Half the time the box reaches the terminal and must be removed again; otherwise it opens
        // and closes between two frames.
        if (Below(2) == 0) WriteScreenFrame(kRows, kColumns);
        OvlRestoreRect(rect, saved.data());
        break;
      }
      case 7:
        OvlSetCursor(row, column);
        break;
      case 8:
        if (Below(2)) {
          OvlShowCursor();
        } else {
          OvlHideCursor();
        }
        break;
      default:
        OvlPutChars(row, column, text.c_str(), static_cast<int16_t>(text.size()));
        break;
    }
  }

 private:
  // n must be above 0.
  int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  uint8_t Character() { return pool_[Below(static_cast<int>(pool_.size()))]; }
  // Mostly the few attributes a screen uses, now and then any.
  uint8_t Attribute() {
    static const uint8_t kCommon[] = {0x17, 0x1F, 0x70, 0x07, 0x30, 0x1B};
    // The index limit must match the length of the table.
    return Below(6) == 0 ? static_cast<uint8_t>(random_()) : kCommon[Below(6)];
  }
  ScreenRect Rect() {
    const int top = Below(kRows), left = Below(kColumns);
    // The rectangle always fits the screen: top 20 gives a height of 1 to 5.
    return {static_cast<int16_t>(top), static_cast<int16_t>(left),
            static_cast<int16_t>(1 + Below(kRows - top)),
            static_cast<int16_t>(1 + Below(kColumns - left))};
  }
  std::string Text(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += static_cast<char>(Character());
    return text;
  }

  std::mt19937 random_;
  std::vector<uint8_t> pool_;
};

class ScreenWriterTest : public ::testing::TestWithParam<WriterCase> {};

TEST_P(ScreenWriterTest, TheTerminalShowsWhatTheMemoryScreenHolds) {
  const WriterCase& c = GetParam();
  Emulator emulated;
  emulator = &emulated;
  ResetScreen(kRows, kColumns);
  ASSERT_TRUE(StartWriterForTerminal(c.type, c.utf8, c.colour, Feed)) << c.type;
  Drawer drawer(1234, !c.utf8);
  for (int frame = 0; frame < 300; ++frame) {
    // Every tenth frame, the first included, gathers 40 steps; the others gather 1 to 4, so both
    // heavy and light changes are written.
    const int steps = frame % 10 == 0 ? 40 : 1 + frame % 4;
    for (int i = 0; i < steps; ++i) drawer.Step();
    if (frame == 150) ForgetShadow();  // as after a resize or a stop
    WriteScreenFrame(kRows, kColumns);
    const std::string differences = Differences(c);
    ASSERT_EQ(differences, "") << "frame " << frame;
  }
  emulator = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, ScreenWriterTest,
    ::testing::Values(
        WriterCase{"Xterm256", "xterm-256color", true, true, Colours::Sixteen},
        WriterCase{"Xterm8BrightAsBold", "xterm", true, true, Colours::Eight},
        WriterCase{"XtermLineDrawing", "xterm-256color", false, true, Colours::Sixteen},
        WriterCase{"XtermNoColor", "xterm-256color", true, false, Colours::None},
        WriterCase{"ScreenWithoutBce", "screen-256color", true, true, Colours::Sixteen},
        WriterCase{"Vt100", "vt100", false, true, Colours::None, false},
        WriterCase{"Vt220", "vt220", true, true, Colours::None},
        WriterCase{"Linux", "linux", true, true, Colours::Eight}),
    [](const auto& info) { return std::string(info.param.name); });

// A window's text that moves up a line inside its frame is scrolled by the
// terminal: far fewer bytes than the rows it moved.
TEST(ScreenWriterScroll, TextMovedByARowIsScrolledByTheTerminal) {
  Emulator emulated;
  emulator = &emulated;
  ResetScreen(kRows, kColumns);
  ASSERT_TRUE(StartWriterForTerminal("xterm-256color", true, true, Feed));
  OvlFill({0, 0, kRows, kColumns}, ' ', 0x17);
  for (int r = 1; r < 24; ++r) {
    const std::string line = "\xBA Line " + std::to_string(r) + " of some text that fills the row";
    OvlPutText(static_cast<int16_t>(r), 0, line.c_str(), 0x17, static_cast<int16_t>(line.size()));
    OvlPutText(static_cast<int16_t>(r), 79, "\xBA", 0x1F, 1);
  }
  // Paints the whole screen once; its bytes are cleared before the counted frames.
  WriteScreenFrame(kRows, kColumns);
  for (bool recorded : {false, true}) {
    SCOPED_TRACE(recorded ? "moved by the routine" : "drawn again a row higher");
    if (recorded) {
      // Rows 1 to 23 and columns 1 to 78, so the side borders stay in place.
      OvlScroll({1, 1, 23, 78}, 0x17, 1, ScrollUp);
    } else {
      // The same movement by copying: rows 2 to 23 land on 1 to 22, then the inside of row 23 is
      // blanked.
      std::vector<uint8_t> cells(22 * kColumns * 2);
      OvlSaveRect({2, 0, 22, kColumns}, cells.data());
      OvlRestoreRect({1, 0, 22, kColumns}, cells.data());
      OvlFill({23, 1, 1, 78}, ' ', 0x17);
    }
    OvlPutText(23, 2, "a new last line", 0x17, 15);
    emulated.sent.clear();
    WriteScreenFrame(kRows, kColumns);
    EXPECT_EQ(Differences({"", "", true, true, Colours::Sixteen}), "");
    // Fewer bytes than one row has columns, though 22 rows moved; drawing them again would fail
    // here.
    EXPECT_LT(emulated.sent.size(), 80u) << emulated.sent;
  }
  emulator = nullptr;
}

}  // namespace
}  // namespace orvane
