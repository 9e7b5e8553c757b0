// The window table and the window operations. Every screen write of the
// system goes through the current window: into its virtual screen, which
// RefreshWindow copies to the screen around the window's cursor, or, for a
// direct window, straight onto the screen inside its frame. A window may
// save the screen area beneath it when it opens and put it back when it
// closes; that is how popups vanish without a trace.
//
// Rows, columns and counts are 16-bit values of which only the low byte
// counts. Writes that fall outside the virtual screen (or a direct window's
// inner area) are clipped; a handle outside 0 to 49 is ignored.
#pragma once

#include <cstdint>

#include "windows/window_record.h"

namespace orvane {

// Reads a stored descriptor. A stored title word cannot point at anything in
// this program, so the title comes back null.
WindowDescriptor DecodeWindowDescriptor(const uint8_t* bytes);

// All slots free, no current window; frame sets and the animation's step
// count prepared; the screen size read, and followed from then on
// (FollowScreenSize is the memory screen's resize handler). Windows still
// open are freed.
void InitWindows();

// For tests: windows still open freed and the table as at process start,
// nothing prepared (InitWindows does that).
void ResetWindowForTests();

// Handle; -1 the table is full; -2 out of memory (nothing is left allocated).
// The window is not visible until it is selected and refreshed.
WindowHandle OpenWindow(int16_t top, int16_t left, int16_t height, int16_t width,
                        int16_t virtualRows, int16_t virtualColumns, int16_t saveUnder,
                        const char* title, int16_t titleAttribute, int16_t frameStyle,
                        int16_t frameAttribute, int16_t cursorVisible, int16_t direct);
WindowHandle OpenWindowFromDescriptor(const WindowDescriptor* descriptor);

// Puts back the screen saved beneath, frees the window and its slot.
void CloseWindow(WindowHandle handle);

// Makes handle current (-1: none) and activates its attribute set.
void SelectWindow(WindowHandle handle);

// The current handle or -1; *record is set when there is a current window.
WindowHandle CurrentWindow(Window** record);

// Draws the current window's frame, title and title separator.
void DrawFrame();

// The area a window's writes reach (rows, columns: its virtual screen, or a
// direct window's inner area) and the inner area that shows it on the
// screen; all 0 for a handle that names no open window.
struct WindowArea {
  int rows, columns;
  int shownRows, shownColumns;
};
WindowArea WritableArea(WindowHandle handle);

// A window's frame and title: drawn as they stand (false), or drawn again
// at the window's next refresh (true).
void SetFramePending(WindowHandle handle, bool pending);

// A window's frame and title colours, as attribute indexes, for the next
// time its frame is drawn.
void SetFrameAttributes(WindowHandle handle, int16_t frameAttribute, int16_t titleAttribute);

// Plays the opening animation over the current window's outer rectangle,
// filling the growing box with character in the attribute index.
void Explode(int16_t character, int16_t attribute);

// Brings the current window to the screen: the frame when pending, then
// (unless direct) the part of the virtual screen around its cursor.
void RefreshWindow();

void SetWindowCursor(int16_t row, int16_t column);
void ShowWindowCursor();
void HideWindowCursor();

// Blanks the whole virtual size in attribute 0.
void ClearWindow();

// Writers into the current window; attributes are attribute indexes.
void WriteChars(int16_t row, int16_t column, const char* text, int16_t count);
void WriteText(int16_t row, int16_t column, const char* text, int16_t attribute, int16_t count);
void ScrollArea(int16_t row, int16_t column, int16_t height, int16_t width, int16_t attribute,
                int16_t lines, int16_t direction);
void FillArea(int16_t row, int16_t column, int16_t height, int16_t width, int16_t character,
              int16_t attribute);
void PaintArea(int16_t row, int16_t column, int16_t height, int16_t width, int16_t attribute);

// Places a window of height x width. A place with bit 7 set is absolute
// (place & 0x7F); 0 centres on the usable screen; other values name the
// centre row or column. 0, or -1 when the window does not fit.
int16_t PlaceWindow(int16_t rowPlace, int16_t columnPlace, int16_t height, int16_t width,
                    uint8_t* top, uint8_t* left);

// Dims the current window's frame before a popup opens over it and returns
// its handle (or -1); RestoreFocus selects it again in its own colours.
WindowHandle SaveFocus();
void RestoreFocus(WindowHandle handle);

// The error reporter's window is never dimmed; the reporter names it here
// (-1: none). Closing that window forgets it.
void SetErrorWindow(WindowHandle handle);

// Gives a window a new place and size, its contents kept where both sizes
// hold them: the virtual screen's cells (new ones blank in attribute 0 of
// the window's set, which is activated), and what it saved beneath, where
// it stood before; beneath its new cells is what the screen shows there now,
// and the cells it no longer covers show again what it saved beneath them.
// The frame is pending again; the rest is the caller's to draw. 0; -1 no
// such window; -2 out of memory (the window stays as it was).
int16_t ResizeWindow(WindowHandle handle, int16_t top, int16_t left, int16_t height, int16_t width,
                     int16_t virtualRows, int16_t virtualColumns);

// A window that follows the screen's size: after a resize, relayout is
// called with its handle to place, size and draw it again (ResizeWindow),
// at once while it is the current window, otherwise when RestoreFocus makes
// it current again. Other windows keep their place and size. Null: it no
// longer follows; closing the window forgets it.
using WindowRelayout = void (*)(WindowHandle handle);
void FollowScreen(WindowHandle handle, WindowRelayout relayout);

// The memory screen's resize handler: the shared size becomes the screen's,
// and the windows that follow it are laid out again (see FollowScreen). It
// runs inside the key poll, so it only draws into the memory screen. A size
// that did not change does nothing.
void FollowScreenSize();

// The screen size, read by InitWindows and after every resize, shared by
// the dialogs, and the rows kept free at the top of the screen for the
// clock line (initially 0).
uint8_t SharedScreenRows();
uint8_t SharedScreenColumns();
void SetReservedRows(uint8_t rows);
uint8_t ReservedRows();

}  // namespace orvane
