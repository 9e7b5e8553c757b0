// A fixed clock and a country block of the test's choosing, the built
// message library for the names, and reports recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "datetime/date_names.h"
#include "messages/message_library.h"
#include "runtime/core/memory.h"
#include "runtime/dos/dos.h"
#include "support/data_files.h"
#include "support/module_reset.h"
#include "support/report_recorder.h"

namespace orvane::test {

// Shared state behind the fixture: tests change it directly or through the setters, and the two
// source functions below read it on every call, so a change takes effect at the next query without
// installing a source again.
struct DateTimeWorld {
  DosClock clock{};
  uint8_t country[CountryBlockSize] = {};
  bool countryFails = false;
};
inline DateTimeWorld world;

inline DosClock FixedClock() {
  return world.clock;
}

// With countryFails set, the block is left unwritten and the DOS error is recorded before -1 is
// returned.
inline int16_t FixedCountry(uint8_t* block) {
  if (world.countryFails) {
    SetLastDosError(DosErrorGeneralFailure);
    return -1;
  }
  std::memcpy(block, world.country, CountryBlockSize);
  return 0;
}

class DateTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEveryModule();
    // The global outlives each test, so a fresh value drops the clock, country and failure flag
    // the last one left.
    world = DateTimeWorld{};
    // Friday 15 March 2024, 14:07:33.
    world.clock = {2024, 3, 15, 5, 14, 7, 33, 0};
    SetCountry(0, '/', ':', true);
    SetDosClockSource(FixedClock);
    SetDosCountrySource(FixedCountry);
    RecordReports();
    UseBuiltDataFiles();
    ASSERT_EQ(OpenMessageLibrary(), 0);
  }
  void TearDown() override { ResetEveryModule(); }

  static void SetCountry(int16_t dateFormat, char dateSeparator, char timeSeparator,
                         bool twentyFourHour) {
    std::memset(world.country, 0, sizeof world.country);
    // The format goes in low byte first: 0x0102 is stored as 0x02, 0x01.
    world.country[CountryDateFormatOffset] = static_cast<uint8_t>(dateFormat);
    world.country[CountryDateFormatOffset + 1] = static_cast<uint8_t>(dateFormat >> 8);
    world.country[CountryDateSeparatorOffset] = static_cast<uint8_t>(dateSeparator);
    world.country[CountryTimeSeparatorOffset] = static_cast<uint8_t>(timeSeparator);
    world.country[CountryTimeFormatOffset] = twentyFourHour ? 1 : 0;
  }
  // The time of day stays as it was, so a test crossing midnight must set it separately.
  static void SetToday(int year, int month, int day) {
    world.clock.year = year;
    world.clock.month = month;
    world.clock.day = day;
  }
};

}  // namespace orvane::test
