/*
 * Keeps a fixed table of windows and sends writes either to a window's own virtual screen or, for
 * a direct window, straight to the display. Writing, filling and cursor calls act on the current
 * window, so SelectWindow comes before them, and a virtual window's changes appear when
 * RefreshWindow copies its view. Opening may save the cells beneath and closing puts them back, so
 * overlapping windows have to close in the reverse order of opening. After a change of screen size
 * the current window is laid out at once if it follows the screen, and a covered one when
 * RestoreFocus returns to it.
 */
#include "windows/window.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "runtime/core/memory.h"
#include "runtime/screen/overlay_loader.h"
#include "runtime/screen/screen.h"
#include "windows/attributes.h"
#include "windows/frame.h"

namespace orvane {
namespace {

// Virtual screens and save buffers are rows of two-byte cells without gaps: in a grid 80 wide, row
// 2, column 3 starts at byte (2 * 80 + 3) * 2 = 326.
constexpr int kCellBytes = 2;

// A window that follows the screen's size, and whether it has yet to be laid
// out for the size the screen has now.
struct Follower {
  WindowRelayout relayout = nullptr;
  bool stale = false;
};

struct WindowState {
  Window* table[WindowTableSize] = {};
  // Runs parallel to table: the same handle indexes both, so a slot's entry has to be cleared when
  // its window closes.
  Follower followers[WindowTableSize];
  WindowHandle current = NoWindow;
  // SaveFocus and RestoreFocus leave this window's frame alone.
  WindowHandle errorWindow = NoWindow;
  // The size last acted on, not necessarily the present one: FollowScreenSize finds a change by
  // comparing against it.
  uint8_t screenRows = 25;
  uint8_t screenColumns = 80;
  uint8_t reservedRows = 0;
};
WindowState windows;

// Drops the high byte, so results run from 0 to 255 and are never negative. A count of -1 becomes
// 255 and is then clipped, which writes to the end of the row; a row of -1 becomes 255, which lies
// outside any window.
int Low(int16_t value) {
  return value & 0xFF;
}

// Null for a handle out of range and for an empty slot. A handle kept after its window closed may
// name a newer window, since slots are used again.
Window* Record(WindowHandle handle) {
  return handle >= 0 && handle < WindowTableSize ? windows.table[handle] : nullptr;
}

Window* Current() {
  return Record(windows.current);
}

ScreenRect OuterRect(const Window& w) {
  const WindowDescriptor& d = w.descriptor;
  return {d.top, d.left, d.height, d.width};
}

// The record was built by placement new, so its destructor is called by hand before the block is
// released. The title's copy lies in that block and goes with it. The table slot is left to the
// caller to clear.
void FreeWindow(Window* w) {
  FreeMemory(w->virtualScreen);
  FreeMemory(w->saveBuffer);
  w->~Window();
  FreeMemory(w);
}

// The part of the outer rectangle inside the frame and below the title.
void SetInnerArea(Window& w) {
  // A framed, titled window at top 5 with height 10 has its frame on rows 5 and 14, the title on 6
  // and the separator on 7: innerTop is 8 and innerHeight 6. A very small window can come out at
  // zero or below, so users of these sizes must allow for it.
  const WindowDescriptor& d = w.descriptor;
  const int framed = d.frameStyle != 0 ? 1 : 0;
  const int titled = d.title != nullptr ? 1 : 0;
  w.innerTop = static_cast<int16_t>(d.top + framed + 2 * titled);
  w.innerLeft = static_cast<int16_t>(d.left + framed);
  w.innerHeight = static_cast<int16_t>(d.height - 2 * framed - 2 * titled);
  w.innerWidth = static_cast<int16_t>(d.width - 2 * framed);
}

// The cursor is held in the window's own coordinates. With innerTop 8, cursorRow 12 and scrollRow
// 3 it lands on screen row 17.
void PlaceScreenCursor(const Window& w) {
  OvlSetCursor(static_cast<int16_t>(w.innerTop + w.cursorRow - w.scrollRow),
               static_cast<int16_t>(w.innerLeft + w.cursorColumn - w.scrollColumn));
}

// The area that writes may reach: the virtual screen, or a direct window's
// inner area.
int WritableRows(const Window& w) {
  return w.descriptor.direct ? std::max<int>(w.innerHeight, 0) : w.descriptor.virtualRows;
}
int WritableColumns(const Window& w) {
  return w.descriptor.direct ? std::max<int>(w.innerWidth, 0) : w.descriptor.virtualColumns;
}

// Cuts a run along a row to the writable area; false when nothing is left.
bool ClipRun(const Window& w, int row, int column, int* count) {
  // The row is tested as well as the column, because the run's length alone would not show that it
  // lies below the window. Ten characters at column 35 of 40 are cut to 5.
  if (row >= WritableRows(w) || column >= WritableColumns(w)) return false;
  *count = std::min(*count, WritableColumns(w) - column);
  return *count > 0;
}

// Cuts a rectangle to the writable area and moves a direct window's onto
// the screen; false when nothing is left.
bool ClipRect(const Window& w, int16_t row, int16_t column, int16_t height, int16_t width,
              ScreenRect* rect) {
  int r = Low(row), c = Low(column);
  // Limits are taken in window coordinates, before any screen offset is added. Ten rows from row
  // 20 of 25 become 5; from row 30 the result is negative and the rectangle is dropped.
  int h = std::min(Low(height), WritableRows(w) - r);
  int wd = std::min(Low(width), WritableColumns(w) - c);
  if (h <= 0 || wd <= 0) return false;
  if (w.descriptor.direct) {
    r += w.innerTop;
    c += w.innerLeft;
  }
  *rect = {static_cast<int16_t>(r), static_cast<int16_t>(c), static_cast<int16_t>(h),
           static_cast<int16_t>(wd)};
  return true;
}

// Puts back what a window saved beneath the cells of its rectangle before
// that its rectangle after no longer covers.
void Uncover(const ScreenRect& before, const ScreenRect& after, const uint8_t* saved) {
  for (int r = 0; r < before.height; ++r) {
    const int row = before.top + r;
    const bool rowCovered = row >= after.top && row < after.top + after.height;
    // The empty range 0 to 0 stands for a row that after does not touch. Rectangles that share the
    // row but no columns also give an empty range, so one test below covers both.
    const int coveredFrom = rowCovered ? std::max<int>(after.left, before.left) : 0;
    const int coveredTo =
        rowCovered ? std::min(after.left + after.width, before.left + before.width) : 0;
    const uint8_t* cells = saved + r * before.width * kCellBytes;
    // Takes screen columns, with to exclusive. The saved cells begin at before.left, hence the
    // subtraction.
    auto put = [&](int from, int to) {
      if (from >= to) return;
      OvlRestoreRect({static_cast<int16_t>(row), static_cast<int16_t>(from), 1,
                      static_cast<int16_t>(to - from)},
                     cells + (from - before.left) * kCellBytes);
    };
    if (coveredFrom >= coveredTo) {
      put(before.left, before.left + before.width);
    } else {
      // At most two pieces are left over: with before on columns 10 to 29 and after on 15 to 24,
      // columns 10 to 14 and 25 to 29 are put back.
      put(before.left, coveredFrom);
      put(coveredTo, before.left + before.width);
    }
  }
}

// Lays out a window that follows the screen and has not done so for its
// present size.
void LayOutIfStale(WindowHandle handle) {
  if (Record(handle) == nullptr) return;
  Follower& f = windows.followers[handle];
  if (f.relayout == nullptr || !f.stale) return;
  // Cleared before the call, so that a relayout which comes back here for the same window does not
  // start itself again.
  f.stale = false;
  f.relayout(handle);
}

// Index 1, 3 or 4 becomes 0; 5 becomes 2: the colours of a window behind a popup.
uint8_t Dimmed(uint8_t attribute) {
  switch (attribute) {
    case 1:
    case 3:
    case 4:
      return 0;
    case 5:
      return 2;
    default:
      return attribute;
  }
}

// A descriptor's outer place and size and its virtual size, each a byte.
void SetPlaceAndSize(WindowDescriptor& d, int16_t top, int16_t left, int16_t height, int16_t width,
                     int16_t virtualRows, int16_t virtualColumns) {
  // The casts keep the low byte, so 258 is stored as 2; a caller must check its sizes before they
  // get here.
  d.top = static_cast<uint8_t>(top);
  d.left = static_cast<uint8_t>(left);
  d.height = static_cast<uint8_t>(height);
  d.width = static_cast<uint8_t>(width);
  d.virtualRows = static_cast<uint8_t>(virtualRows);
  d.virtualColumns = static_cast<uint8_t>(virtualColumns);
}

}  // namespace

// Reads twelve bytes, in an order that differs from OpenWindow's arguments. The title is not among
// them: a caller that wants one sets it before opening.
WindowDescriptor DecodeWindowDescriptor(const uint8_t* bytes) {
  WindowDescriptor d{};
  d.top = bytes[0];
  d.left = bytes[1];
  d.height = bytes[2];
  d.width = bytes[3];
  d.virtualRows = bytes[4];
  d.virtualColumns = bytes[5];
  d.cursorVisible = bytes[6];
  d.frameStyle = bytes[7];
  d.frameAttribute = bytes[8];
  d.saveUnder = bytes[9];
  d.direct = bytes[10];
  d.titleAttribute = bytes[11];
  d.title = nullptr;
  return d;
}

void InitWindows() {
  for (Window*& w : windows.table) {
    // Windows left from earlier are freed without putting back what they covered, unlike in
    // CloseWindow, and their handles become invalid.
    if (w != nullptr) FreeWindow(w);
    w = nullptr;
  }
  for (Follower& f : windows.followers) f = Follower{};
  windows.current = NoWindow;
  windows.errorWindow = NoWindow;
  windows.reservedRows = 0;
  BuildFrameSets(LineCharTable());
  PrepareAnimation();
  OvlScreenSize(&windows.screenRows, &windows.screenColumns);
  // The handler is set after the size is recorded, so its first call compares against the real
  // screen and not the 25 by 80 defaults.
  SetScreenResizeHandler(FollowScreenSize);
}

void ResetWindowForTests() {
  for (Window* w : windows.table) {
    if (w != nullptr) FreeWindow(w);
  }
  windows = WindowState{};
}

// The title needs to live only until this returns, since the window keeps its own copy.
WindowHandle OpenWindow(int16_t top, int16_t left, int16_t height, int16_t width,
                        int16_t virtualRows, int16_t virtualColumns, int16_t saveUnder,
                        const char* title, int16_t titleAttribute, int16_t frameStyle,
                        int16_t frameAttribute, int16_t cursorVisible, int16_t direct) {
  WindowDescriptor d{};
  SetPlaceAndSize(d, top, left, height, width, virtualRows, virtualColumns);
  d.cursorVisible = static_cast<uint8_t>(cursorVisible);
  d.frameStyle = static_cast<uint8_t>(frameStyle);
  d.frameAttribute = static_cast<uint8_t>(frameAttribute);
  d.saveUnder = static_cast<uint8_t>(saveUnder);
  d.direct = static_cast<uint8_t>(direct);
  d.titleAttribute = static_cast<uint8_t>(titleAttribute);
  d.title = title;
  return OpenWindowFromDescriptor(&d);
}

// Gives the handle, -1 when the table is full or -2 when memory runs out. The new window does not
// become the current one, and nothing of it is drawn yet.
WindowHandle OpenWindowFromDescriptor(const WindowDescriptor* descriptor) {
  const WindowDescriptor& d = *descriptor;
  WindowHandle handle = NoWindow;
  // The lowest free slot wins, so the handle of a closed window is soon given out again.
  for (int i = 0; i < WindowTableSize; ++i) {
    if (windows.table[i] == nullptr) {
      handle = static_cast<WindowHandle>(i);
      break;
    }
  }
  if (handle == NoWindow) return -1;

  // The title's copy lives in the same block, right after the record.
  std::size_t titleBytes = d.title != nullptr ? std::strlen(d.title) + 1 : 0;
  void* block = AllocateMemory(sizeof(Window) + titleBytes);
  if (block == nullptr) return -2;
  // The checks below and FreeWindow rely on both buffer pointers starting out null.
  Window* w = new (block) Window{};
  if (!d.direct) {
    w->virtualScreen = static_cast<uint8_t*>(
        AllocateMemory(static_cast<std::size_t>(d.virtualRows) * d.virtualColumns * kCellBytes));
  }
  // Exactly 1 asks for a save; with any other value closing leaves the window's cells on the
  // screen.
  if (d.saveUnder == 1) {
    w->saveBuffer = static_cast<uint8_t*>(
        AllocateMemory(static_cast<std::size_t>(d.height) * d.width * kCellBytes));
  }
  // A direct window has no virtual screen, so null alone is not a failure. Testing after both
  // allocations lets one FreeWindow release whichever succeeded.
  if ((!d.direct && w->virtualScreen == nullptr) ||
      (d.saveUnder == 1 && w->saveBuffer == nullptr)) {
    FreeWindow(w);
    return -2;
  }

  w->descriptor = d;
  w->attributeSet = static_cast<uint8_t>(CurrentAttributeSet());
  // The active set can differ from the current number, for instance after a window of another set
  // was selected, and the blank fill below reads the active one. It stays active afterwards,
  // although another window may still be current.
  ActivateAttributeSet(w->attributeSet);
  if (d.title != nullptr) {
    w->titleText = static_cast<char*>(block) + sizeof(Window);
    std::memcpy(w->titleText, d.title, titleBytes);
  }
  // Replaces the caller's pointer, copied with the descriptor above, by the window's own text, or
  // by null when there is no title.
  w->descriptor.title = w->titleText;

  SetInnerArea(*w);
  w->framePending = 1;

  // Taken at opening, not at the first refresh: whatever is drawn there in between is lost when
  // the window closes.
  if (w->saveBuffer != nullptr) OvlSaveRect(OuterRect(*w), w->saveBuffer);
  if (!d.direct) {
    OvlVFill(w->virtualScreen, d.virtualColumns, {0, 0, d.virtualRows, d.virtualColumns},
             BlankCharacter, AttributeByte(0));
  }
  // Entered last, so a failed opening leaves the slot free.
  windows.table[handle] = w;
  return handle;
}

void CloseWindow(WindowHandle handle) {
  // No other window takes over: until the next SelectWindow, writes do nothing.
  if (handle == windows.current && handle != NoWindow) {
    OvlHideCursor();
    windows.current = NoWindow;
  }
  Window* w = Record(handle);
  if (w == nullptr) return;
  // Puts back the cells as they were at opening, over whatever stands there now.
  if (w->saveBuffer != nullptr) OvlRestoreRect(OuterRect(*w), w->saveBuffer);
  FreeWindow(w);
  windows.table[handle] = nullptr;
  // Without this the next window in the slot would inherit the old relayout function.
  windows.followers[handle] = Follower{};
  if (handle == windows.errorWindow) windows.errorWindow = NoWindow;
}

void SelectWindow(WindowHandle handle) {
  OvlHideCursor();
  // Cleared first, so an invalid handle leaves no window current and the cursor hidden.
  windows.current = NoWindow;
  Window* w = Record(handle);
  if (w == nullptr) return;
  windows.current = handle;
  ActivateAttributeSet(w->attributeSet);
  // While the frame is pending the window is not on the screen yet; RefreshWindow shows the cursor
  // once it has drawn it.
  if (w->descriptor.cursorVisible == 1 && !w->framePending) {
    PlaceScreenCursor(*w);
    OvlShowCursor();
  }
}

WindowHandle CurrentWindow(Window** record) {
  Window* w = Current();
  // Without a current window *record keeps its old value, so a caller should set it beforehand or
  // test the handle.
  if (w != nullptr && record != nullptr) *record = w;
  return windows.current;
}

void DrawFrame() {
  if (Window* w = Current()) DrawWindowFrame(*w);
}

WindowArea WritableArea(WindowHandle handle) {
  const Window* w = Record(handle);
  if (w == nullptr) return {0, 0, 0, 0};
  return {WritableRows(*w), WritableColumns(*w), std::max<int>(w->innerHeight, 0),
          std::max<int>(w->innerWidth, 0)};
}

void SetFramePending(WindowHandle handle, bool pending) {
  // Setting it makes the next RefreshWindow draw the frame again; clearing it tells SaveFocus and
  // RestoreFocus that the frame is on the screen.
  if (Window* w = Record(handle)) w->framePending = pending ? 1 : 0;
}

void SetFrameAttributes(WindowHandle handle, int16_t frameAttribute, int16_t titleAttribute) {
  Window* w = Record(handle);
  if (w == nullptr) return;
  // Only recorded here: the screen changes at the next drawing of the frame.
  w->descriptor.frameAttribute = static_cast<uint8_t>(frameAttribute);
  w->descriptor.titleAttribute = static_cast<uint8_t>(titleAttribute);
}

void Explode(int16_t character, int16_t attribute) {
  if (Window* w = Current()) ExplodeWindow(*w, character, attribute);
}

void RefreshWindow() {
  Window* w = Current();
  if (w == nullptr) return;
  // The frame is drawn once and the flag cleared, so later refreshes copy just the contents.
  if (w->framePending) {
    DrawFrame();
    w->framePending = 0;
  }
  if (!w->descriptor.direct) {
    // Keep the cursor in view.
    if (w->cursorRow < w->scrollRow) {
      w->scrollRow = w->cursorRow;
    } else if (w->cursorRow >= w->scrollRow + w->innerHeight) {
      // Scrolls no further than needed: with 10 inner rows and the cursor on row 12, scrollRow
      // becomes 3 and rows 3 to 12 show, the cursor on the last.
      w->scrollRow = static_cast<int16_t>(w->cursorRow - w->innerHeight + 1);
    }
    if (w->cursorColumn < w->scrollColumn) {
      w->scrollColumn = w->cursorColumn;
    } else if (w->cursorColumn >= w->scrollColumn + w->innerWidth) {
      w->scrollColumn = static_cast<int16_t>(w->cursorColumn - w->innerWidth + 1);
    }
    // Only what the virtual screen holds is copied: a view that runs past
    // its last row or column leaves those screen cells as they are.
    int rows = std::min<int>(w->innerHeight, w->descriptor.virtualRows - w->scrollRow);
    int columns = std::min<int>(w->innerWidth, w->descriptor.virtualColumns - w->scrollColumn);
    // An inner area squeezed to nothing by frame and title gives zero or less, and nothing is
    // copied.
    if (rows > 0 && columns > 0) {
      OvlShowVirtual(
          {w->innerTop, w->innerLeft, static_cast<int16_t>(rows), static_cast<int16_t>(columns)},
          w->virtualScreen, w->descriptor.virtualColumns, w->scrollRow, w->scrollColumn);
    }
  }
  if (w->descriptor.cursorVisible == 1) {
    // Worked out after the scrolling above, which may have changed the cursor's place on the
    // screen.
    PlaceScreenCursor(*w);
    OvlShowCursor();
  } else {
    OvlHideCursor();
  }
}

void SetWindowCursor(int16_t row, int16_t column) {
  Window* w = Current();
  if (w == nullptr) return;
  // Not clipped to the writable area as writes are, so the caller keeps the position inside. In a
  // virtual window the cursor moves on the screen at the next refresh.
  w->cursorRow = static_cast<int16_t>(Low(row));
  w->cursorColumn = static_cast<int16_t>(Low(column));
  if (w->descriptor.direct) PlaceScreenCursor(*w);
}

void ShowWindowCursor() {
  Window* w = Current();
  if (w == nullptr) return;
  // The flag outlasts this call: SelectWindow and RefreshWindow follow it later.
  w->descriptor.cursorVisible = 1;
  if (w->descriptor.direct) OvlShowCursor();
}

void HideWindowCursor() {
  Window* w = Current();
  if (w == nullptr) return;
  w->descriptor.cursorVisible = 0;
  if (w->descriptor.direct) OvlHideCursor();
}

void ClearWindow() {
  Window* w = Current();
  if (w == nullptr) return;
  // Cursor and scroll position stay as they are.
  FillArea(0, 0, w->descriptor.virtualRows, w->descriptor.virtualColumns, BlankCharacter, 0);
}

void WriteChars(int16_t row, int16_t column, const char* text, int16_t count) {
  Window* w = Current();
  int r = Low(row), c = Low(column), n = Low(count);
  // The null test has to come first, as ClipRun reads the window. A count of 256 has a low byte of
  // 0 and writes nothing.
  if (w == nullptr || text == nullptr || !ClipRun(*w, r, c, &n)) return;
  if (w->descriptor.direct) {
    OvlPutChars(static_cast<int16_t>(w->innerTop + r), static_cast<int16_t>(w->innerLeft + c), text,
                static_cast<int16_t>(n));
  } else {
    OvlVPutChars(w->virtualScreen, w->descriptor.virtualColumns, static_cast<int16_t>(r),
                 static_cast<int16_t>(c), text, static_cast<int16_t>(n));
  }
}

void WriteText(int16_t row, int16_t column, const char* text, int16_t attribute, int16_t count) {
  Window* w = Current();
  int r = Low(row), c = Low(column), n = Low(count);
  if (w == nullptr || text == nullptr || !ClipRun(*w, r, c, &n)) return;
  // The index is looked up in the active set, which selecting the window made its own; a virtual
  // screen stores the resulting byte, so activating another set later does not recolour it.
  uint8_t byte = AttributeByte(attribute);
  if (w->descriptor.direct) {
    OvlPutText(static_cast<int16_t>(w->innerTop + r), static_cast<int16_t>(w->innerLeft + c), text,
               byte, static_cast<int16_t>(n));
  } else {
    OvlVPutText(w->virtualScreen, w->descriptor.virtualColumns, static_cast<int16_t>(r),
                static_cast<int16_t>(c), text, byte, static_cast<int16_t>(n));
  }
}

void ScrollArea(int16_t row, int16_t column, int16_t height, int16_t width, int16_t attribute,
                int16_t lines, int16_t direction) {
  Window* w = Current();
  ScreenRect rect;
  if (w == nullptr || !ClipRect(*w, row, column, height, width, &rect)) return;
  uint8_t byte = AttributeByte(attribute);
  // Only the line count is cut to a byte; direction goes through unchanged.
  auto n = static_cast<int16_t>(Low(lines));
  if (w->descriptor.direct) {
    OvlScroll(rect, byte, n, direction);
  } else {
    OvlVScroll(w->virtualScreen, w->descriptor.virtualColumns, rect, byte, n, direction);
  }
}

void FillArea(int16_t row, int16_t column, int16_t height, int16_t width, int16_t character,
              int16_t attribute) {
  Window* w = Current();
  ScreenRect rect;
  // On success rect is in screen coordinates for a direct window and in virtual ones otherwise,
  // which is what the two calls below expect.
  if (w == nullptr || !ClipRect(*w, row, column, height, width, &rect)) return;
  uint8_t byte = AttributeByte(attribute);
  auto ch = static_cast<uint8_t>(character);
  if (w->descriptor.direct) {
    OvlFill(rect, ch, byte);
  } else {
    OvlVFill(w->virtualScreen, w->descriptor.virtualColumns, rect, ch, byte);
  }
}

void PaintArea(int16_t row, int16_t column, int16_t height, int16_t width, int16_t attribute) {
  Window* w = Current();
  ScreenRect rect;
  if (w == nullptr || !ClipRect(*w, row, column, height, width, &rect)) return;
  uint8_t byte = AttributeByte(attribute);
  if (w->descriptor.direct) {
    OvlPaint(rect, byte);
  } else {
    OvlVPaint(w->virtualScreen, w->descriptor.virtualColumns, rect, byte);
  }
}

int16_t PlaceWindow(int16_t rowPlace, int16_t columnPlace, int16_t height, int16_t width,
                    uint8_t* top, uint8_t* left) {
  uint8_t screenRows = 0, screenColumns = 0;
  // Asks for the present size rather than using the recorded one, which may not have caught up
  // with a resize.
  OvlScreenSize(&screenRows, &screenColumns);
  int rows = screenRows, columns = screenColumns, reserved = windows.reservedRows;
  int h = Low(height), w = Low(width), rowAt = Low(rowPlace), columnAt = Low(columnPlace);
  // On refusal *top and *left are not written.
  if (w > columns || h > rows - reserved) return -1;

  // A centred window keeps a free row above it (below the reserved rows)
  // and below it, and a free column at each side, when it is small enough.
  int t;
  // A place with the top bit set is an exact row in its low seven bits: 0x85 means row 5. It is
  // neither moved clear of the reserved rows nor checked to fit. Without that bit, 0 asks for the
  // middle of the screen and another value is the row to centre on.
  if (rowAt & 0x80) {
    t = rowAt & 0x7F;
  } else if (h >= rows - reserved - 1) {
    // Too tall for a free row on both sides: on 25 rows with none reserved, heights 24 and 25
    // start at row 0, while 23 still gets row 1.
    t = reserved;
  } else {
    // Twice the centre keeps half rows in whole numbers. On 25 rows with none reserved and height
    // 10 it is 24, and (24 - 10 + 1) / 2 puts the top at row 7. Centred on row 20, the same box
    // would start at 15 and is pulled up to 14, leaving the last row free.
    int doubledCentre = rowAt != 0 ? 2 * rowAt : rows + reserved - 1;
    t = (doubledCentre - h + 1) / 2;
    if (t < reserved + 1) {
      t = reserved + 1;
    } else if (t + h > rows - 1) {
      t = rows - h - 1;
    }
  }
  int l;
  if (columnAt & 0x80) {
    l = columnAt & 0x7F;
  } else if (w >= columns - 1) {
    l = 0;
  } else {
    // The same sum for columns: a width of 40 on 80 columns gives (79 - 40 + 1) / 2 = 20, with 20
    // free columns at each side.
    int doubledCentre = columnAt != 0 ? 2 * columnAt : columns - 1;
    l = (doubledCentre - w + 1) / 2;
    if (l < 1) {
      l = 1;
    } else if (l + w > columns - 1) {
      l = columns - w - 1;
    }
  }
  *top = static_cast<uint8_t>(t);
  *left = static_cast<uint8_t>(l);
  return 0;
}

WindowHandle SaveFocus() {
  Window* w = Current();
  // A pending frame is not on the screen, so dimming it would draw the window too early.
  if (w == nullptr || w->framePending || windows.current == windows.errorWindow) {
    return windows.current;
  }
  uint8_t frame = w->descriptor.frameAttribute;
  uint8_t title = w->descriptor.titleAttribute;
  // The dimmed indexes are stored for one drawing and then put back, so the window keeps its real
  // colours: frame 1 and title 5 are drawn as 0 and 2. The window stays current, and the handle
  // returned is meant for RestoreFocus.
  w->descriptor.frameAttribute = Dimmed(frame);
  w->descriptor.titleAttribute = Dimmed(title);
  DrawFrame();
  w->descriptor.frameAttribute = frame;
  w->descriptor.titleAttribute = title;
  return windows.current;
}

void RestoreFocus(WindowHandle handle) {
  // Selected before the layout and the drawing, because DrawFrame works on the current window and
  // needs its attribute set active.
  SelectWindow(handle);
  Window* w = Record(handle);
  if (w == nullptr || handle == windows.errorWindow) return;
  // The screen changed size while a popup stood over the window.
  LayOutIfStale(handle);
  // A layout that went through ResizeWindow without a refresh leaves the frame pending;
  // RefreshWindow then draws it.
  if (!w->framePending) DrawFrame();
}

int16_t ResizeWindow(WindowHandle handle, int16_t top, int16_t left, int16_t height, int16_t width,
                     int16_t virtualRows, int16_t virtualColumns) {
  Window* w = Record(handle);
  if (w == nullptr) return -1;
  // Works on a copy, and both buffers are allocated before anything changes, so a return of -2
  // leaves the window as it was. The title pointer comes along in the copy.
  WindowDescriptor d = w->descriptor;
  const ScreenRect before = OuterRect(*w);
  SetPlaceAndSize(d, top, left, height, width, virtualRows, virtualColumns);
  const ScreenRect after = {d.top, d.left, d.height, d.width};

  uint8_t* virtualScreen = nullptr;
  uint8_t* saveBuffer = nullptr;
  if (!d.direct) {
    virtualScreen = static_cast<uint8_t*>(
        AllocateMemory(static_cast<std::size_t>(d.virtualRows) * d.virtualColumns * kCellBytes));
    if (virtualScreen == nullptr) return -2;
  }
  // Whether to save again follows from the buffer the window has, so a window opened without one
  // never gains one here.
  if (w->saveBuffer != nullptr) {
    saveBuffer = static_cast<uint8_t*>(
        AllocateMemory(static_cast<std::size_t>(d.height) * d.width * kCellBytes));
    if (saveBuffer == nullptr) {
      FreeMemory(virtualScreen);
      return -2;
    }
  }

  if (virtualScreen != nullptr) {
    // The window need not be the current one, so its own set is activated for the blank fill, and
    // it stays active afterwards.
    ActivateAttributeSet(w->attributeSet);
    OvlVFill(virtualScreen, d.virtualColumns, {0, 0, d.virtualRows, d.virtualColumns},
             BlankCharacter, AttributeByte(0));
    const int rows = std::min(d.virtualRows, w->descriptor.virtualRows);
    const int columns = std::min(d.virtualColumns, w->descriptor.virtualColumns);
    // Copied row by row because the row length may differ: going from 40 to 60 columns moves row 1
    // from byte 80 to byte 120. Rows and columns beyond the smaller size are cut off or stay
    // blank.
    for (int r = 0; r < rows && columns > 0; ++r) {
      std::memcpy(virtualScreen + r * d.virtualColumns * kCellBytes,
                  w->virtualScreen + r * w->descriptor.virtualColumns * kCellBytes,
                  static_cast<std::size_t>(columns) * kCellBytes);
    }
  }
  if (saveBuffer != nullptr) {
    // Beneath the new cells is what the screen shows there; where the window
    // stood, what it saved when it opened.
    OvlSaveRect(after, saveBuffer);
    // The rows and columns common to both places, ends exclusive. For height 10 moved from top 5
    // to top 8 they are rows 8 to 14; places that do not meet give an empty range and nothing is
    // copied.
    const int firstRow = std::max(before.top, after.top);
    const int lastRow = std::min(before.top + before.height, after.top + after.height);
    const int firstColumn = std::max(before.left, after.left);
    const int lastColumn = std::min(before.left + before.width, after.left + after.width);
    for (int r = firstRow; r < lastRow && firstColumn < lastColumn; ++r) {
      // The screen shows the window itself in these cells, so the fresh save holds its own image
      // there and is overwritten with the older background. Moving a width of 20 from left 10 to
      // 15 copies 15 cells a row, from offset 5 to offset 0.
      std::memcpy(
          saveBuffer + ((r - after.top) * after.width + firstColumn - after.left) * kCellBytes,
          w->saveBuffer +
              ((r - before.top) * before.width + firstColumn - before.left) * kCellBytes,
          static_cast<std::size_t>(lastColumn - firstColumn) * kCellBytes);
    }
  }

  // Has to run while the old save buffer still exists. Cells inside the new place are left for the
  // next refresh to draw over.
  if (w->saveBuffer != nullptr) Uncover(before, after, w->saveBuffer);
  FreeMemory(w->virtualScreen);
  FreeMemory(w->saveBuffer);
  w->virtualScreen = virtualScreen;
  w->saveBuffer = saveBuffer;
  w->descriptor = d;
  SetInnerArea(*w);
  w->framePending = 1;
  return 0;
}

void FollowScreen(WindowHandle handle, WindowRelayout relayout) {
  if (Record(handle) == nullptr) return;
  // The window counts as laid out for the present size. A second call replaces the function, and a
  // null one ends the following.
  windows.followers[handle] = Follower{relayout, false};
}

void FollowScreenSize() {
  uint8_t rows = 0, columns = 0;
  OvlScreenSize(&rows, &columns);
  // Calls without a real change of size end here, so no window is laid out for nothing.
  if (rows == windows.screenRows && columns == windows.screenColumns) return;
  // Recorded before any relayout runs, so that one reading SharedScreenRows or SharedScreenColumns
  // gets the new size.
  windows.screenRows = rows;
  windows.screenColumns = columns;
  // Covered windows are only marked: resizing one now would save the popup above it as background.
  // Several changes in the meantime still cost it one layout.
  for (Follower& f : windows.followers) f.stale = f.relayout != nullptr;
  LayOutIfStale(windows.current);
}

void SetErrorWindow(WindowHandle handle) {
  // CloseWindow forgets the handle when that window closes, so it cannot pass on to a later window
  // in the same slot.
  windows.errorWindow = handle;
}

uint8_t SharedScreenRows() {
  return windows.screenRows;
}
uint8_t SharedScreenColumns() {
  return windows.screenColumns;
}
void SetReservedRows(uint8_t rows) {
  // Counts for later PlaceWindow calls and moves no open window. InitWindows sets it back to 0, so
  // it has to be set after that.
  windows.reservedRows = rows;
}
uint8_t ReservedRows() {
  return windows.reservedRows;
}

}  // namespace orvane
