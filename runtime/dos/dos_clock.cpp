// The DOS clock and version: local time from the host's real-time clock,
// or from a source a test installs.
#include <ctime>

#include "runtime/dos/dos.h"

namespace orvane {
namespace {

// Answers date, time and seconds-of-day queries through Now, which asks the installed source or,
// when that is null, reads the host clock. Each query takes its own snapshot, so a date and a time
// fetched by separate calls can fall on either side of midnight.
struct ClockState {
  DosClockSource source = nullptr;
};
ClockState dosClock;

DosClock HostClock() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local;
  localtime_r(&now.tv_sec, &local);
  // tm counts years from 1900 and months from 0. A leap second, 60, is reported as 59; 987654321
  // ns gives 98 hundredths.
  return {local.tm_year + 1900,
          local.tm_mon + 1,
          local.tm_mday,
          local.tm_wday,
          local.tm_hour,
          local.tm_min,
          local.tm_sec > 59 ? 59 : local.tm_sec,
          static_cast<int>(now.tv_nsec / 10000000)};
}

DosClock Now() {
  return dosClock.source != nullptr ? dosClock.source() : HostClock();
}

}  // namespace

void SetDosClockSource(DosClockSource source) {
  dosClock.source = source;
}

void DosGetDate(int16_t* year, int16_t* month, int16_t* day, int16_t* weekday) {
  DosClock now = Now();
  // A caller passes null for a value it does not need.
  if (year != nullptr) *year = static_cast<int16_t>(now.year);
  if (month != nullptr) *month = static_cast<int16_t>(now.month);
  if (day != nullptr) *day = static_cast<int16_t>(now.day);
  if (weekday != nullptr) *weekday = static_cast<int16_t>(now.weekday);
}

void DosGetTime(int16_t* hour, int16_t* minute, int16_t* second, int16_t* hundredths) {
  DosClock now = Now();
  if (hour != nullptr) *hour = static_cast<int16_t>(now.hour);
  if (minute != nullptr) *minute = static_cast<int16_t>(now.minute);
  if (second != nullptr) *second = static_cast<int16_t>(now.second);
  if (hundredths != nullptr) *hundredths = static_cast<int16_t>(now.hundredths);
}

int32_t SecondsOfDay() {
  DosClock now = Now();
  // 23:59:59 gives (23 * 60 + 59) * 60 + 59 = 86399, too large for 16 bits.
  return (now.hour * 60 + now.minute) * 60 + now.second;
}

uint16_t DosGetVersion() {
  // Major 5 in the high byte, minor 0 in the low.
  return 0x0500;
}

}  // namespace orvane
