#include "datetime/clock_line.h"

#include <algorithm>
#include <cstring>

#include "datetime/date_time_format.h"
#include "keyboard/keyboard.h"
#include "keyboard/modes.h"
#include "messages/numbers.h"
#include "messages/report.h"
#include "runtime/dos/dos.h"
#include "runtime/screen/screen.h"
#include "windows/window.h"

namespace orvane {
namespace {

constexpr int kLeftPartWidth = 36;  // what the two texts may take beside the clock
constexpr int16_t kBandAttribute = 2;
constexpr int kLineSize = DateTextSize + 2 + TimeTextSize;

struct ClockLine {
  WindowHandle window = NoWindow;
  int columns = 0;             // the screen's, read when the band opened
  int height = 0;              // the band's rows
  uint8_t reservedBefore = 0;  // the reserved rows the band took over
  int32_t lastDate = -1;       // year, month and day the date text was made for
  int lastMinute = -1;         // minute of the day last shown
  int lastLength = 0;          // length of the line last written
  char dateText[DateTextSize] = "";
};
ClockLine clock;

// A whole date in one number, so that a clock set to the same day of another
// month still gets its date written again.
int32_t DateKey(int16_t year, int16_t month, int16_t day) {
  return (static_cast<int32_t>(year) * 16 + month) * 32 + day;
}

// An unfilled registered slot gives no text at all: it counts as empty.
void CopyText(char* out, std::size_t size, const char* text) {
  if (text == nullptr) text = "";
  std::size_t n = std::min(std::strlen(text), size - 1);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

// Blanks the band's rows, frame and all: the band saved nothing beneath it.
void BlankBand() {
  WindowHandle blank =
      OpenWindow(0, 0, static_cast<int16_t>(clock.height), static_cast<int16_t>(clock.columns), 0,
                 0, 0, nullptr, 0, 0, 0, 0, 1);
  if (blank < 0) return;
  WindowHandle remembered = CurrentWindow(nullptr);
  SelectWindow(blank);
  FillArea(0, 0, static_cast<int16_t>(clock.height), static_cast<int16_t>(clock.columns), ' ', 0);
  SelectWindow(remembered);
  CloseWindow(blank);
}

}  // namespace

int16_t ClockLineHeight(int16_t kind) {
  switch (kind) {
    case 0:
      return 3;
    case 4:
      return 5;
    case 5:
      return 6;
    default:
      return 4;
  }
}

int16_t OpenClockLine(MessageNumber first, MessageNumber second, int16_t kind) {
  CloseClockLine();
  const uint8_t previousReserved = ReservedRows();
  const int16_t height = ClockLineHeight(kind);
  SetReservedRows(static_cast<uint8_t>(height));

  WindowHandle remembered = CurrentWindow(nullptr);
  uint8_t screenRows = 0, screenColumns = 0;
  OvlScreenSize(&screenRows, &screenColumns);
  WindowHandle band =
      OpenWindow(0, 0, height, screenColumns, 0, 0, 0, nullptr, 0, 1, kBandAttribute, 0, 1);
  if (band < 0) {
    // No band: the rows it would have taken stay the windows'.
    SetReservedRows(previousReserved);
    return band;
  }
  clock = ClockLine{};
  clock.window = band;
  clock.columns = screenColumns;
  clock.height = height;
  clock.reservedBefore = previousReserved;

  SelectWindow(band);
  RefreshWindow();
  FillArea(0, 0, static_cast<int16_t>(height - 2), static_cast<int16_t>(screenColumns - 2), ' ',
           kBandAttribute);

  // Both texts are copied: the warning's own lookup reuses the message buffer.
  char firstText[MessageBufferSize], secondText[MessageBufferSize];
  CopyText(firstText, sizeof firstText, GetMessage(first));
  CopyText(secondText, sizeof secondText, GetMessage(second));
  const int firstLength = static_cast<int>(std::strlen(firstText));
  const int secondLength = static_cast<int>(std::strlen(secondText));
  if (firstLength + secondLength + 2 > kLeftPartWidth)
    ShowMessage(MessageClockTextsTooLong, SeverityWarning);
  SelectWindow(band);
  WriteChars(0, 1, firstText, static_cast<int16_t>(firstLength));
  // Only the low byte of a column counts: a second text that would start
  // past the band is not written rather than wrapped onto the first.
  if (firstLength + 3 < screenColumns - 2) {
    WriteChars(0, static_cast<int16_t>(firstLength + 3), secondText,
               static_cast<int16_t>(secondLength));
  }

  ClockTick();
  InstallClockTick(ClockTick);
  SetIdleRoutine(ClockTick, 0);
  SelectWindow(remembered);
  return 0;
}

int16_t ClockTick() {
  int16_t hour = 0, minute = 0, second = 0, hundredths = 0;
  DosGetTime(&hour, &minute, &second, &hundredths);
  const int minuteOfDay = hour * 60 + minute;
  if (minuteOfDay == clock.lastMinute) return 0;

  int16_t year = 0, month = 0, day = 0, weekday = 0;
  DosGetDate(&year, &month, &day, &weekday);
  if (DateKey(year, month, day) != clock.lastDate) {
    FormatDate(clock.dateText, sizeof clock.dateText, year, month, day,
               WeekdayDate | MonthNameDate);
    clock.lastDate = DateKey(year, month, day);
  }
  char timeText[TimeTextSize];
  FormatTime(timeText, sizeof timeText, hour, minute, 0, 0);

  char line[kLineSize];
  CopyText(line, sizeof line, clock.dateText);
  std::strcat(line, "  ");
  std::strcat(line, timeText);
  const int length = static_cast<int>(std::strlen(line));

  WindowHandle remembered = CurrentWindow(nullptr);
  if (clock.window != NoWindow) {
    SelectWindow(clock.window);
    // A line wider than the band starts at its left edge and is cut at the
    // right; the columns are kept from going below 0.
    const int at = std::max(0, clock.columns - length - 3);
    WriteText(0, static_cast<int16_t>(at), line, kBandAttribute,
              static_cast<int16_t>(std::min(length, clock.columns)));
    if (length < clock.lastLength) {
      const int oldAt = std::max(0, clock.columns - clock.lastLength - 3);
      if (oldAt < at) {
        FillArea(0, static_cast<int16_t>(oldAt), 1, static_cast<int16_t>(at - oldAt), ' ',
                 kBandAttribute);
      }
    }
    SelectWindow(remembered);
  }
  clock.lastLength = length;
  clock.lastMinute = minuteOfDay;
  return 0;
}

int16_t ClockRefresh() {
  clock.lastDate = -1;
  clock.lastMinute = -1;
  return ClockTick();
}

void CloseClockLine() {
  if (clock.window == NoWindow) return;
  IdleRoutine routine = nullptr;
  int16_t beforePolling = 0;
  GetIdleRoutine(&routine, &beforePolling);
  if (routine == ClockTick) SetIdleRoutine(nullptr, 0);
  InstallClockTick(nullptr);
  CloseWindow(clock.window);
  BlankBand();
  SetReservedRows(clock.reservedBefore);
  clock = ClockLine{};
}

int16_t ScreenCentre(int16_t* row, int16_t* column) {
  *row = static_cast<int16_t>((SharedScreenRows() + ReservedRows() - 1) / 2);
  *column = static_cast<int16_t>((SharedScreenColumns() - 1) / 2);
  return 0;
}

void ResetClockLineForTests() {
  clock = ClockLine{};
}

}  // namespace orvane
