// Dates and times written and read in the form the country block built from
// the user's locale asks for.
#include <string>

#include "date_time_fixture.h"
#include "datetime/date_time_format.h"
#include "datetime/date_time_parse.h"
#include "support/user_locales.h"

// The C library's newlocale keeps the search path it builds from LOCPATH
// (seen with glibc 2.36), which the generated locales need: the leak check
// of the sanitizer build passes over that allocation alone.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:__argz_add_sep\n";
}

namespace orvane::test {
namespace {

class UserLocaleTest : public DateTimeTest {
 protected:
  void SetUp() override {
    DateTimeTest::SetUp();
    SetDosCountrySource(nullptr);  // the block built from the locale
  }
};

TEST_F(UserLocaleTest, DatesAndTimesFollowTheUsersLocale) {
  UserLocales locales;
  std::string missing = locales.Provide({"de_DE.UTF-8", "en_US.UTF-8"});
  if (!missing.empty()) GTEST_SKIP() << missing;
  struct Case {
    const char* lang;
    const char* date;  // 5 January 1990
    const char* time;  // 13:30:09, with seconds
    const char* typed;
  } cases[] = {
      {"de_DE.UTF-8", "5.1.1990", "13:30:09", "24.12.1999"},
      {"en_US.UTF-8", "1/5/1990", "1:30:09 pm", "12/24/1999"},
      {"C", "1/5/1990", "13:30:09", "12/24/1999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    locales.Set("LANG", c.lang);
    char out[DateTextSize];
    FormatDate(out, sizeof out, 1990, 1, 5, 0);
    EXPECT_STREQ(out, c.date);
    FormatTime(out, sizeof out, 13, 30, 9, 1);
    EXPECT_STREQ(out, c.time);
    int16_t year = 0, month = 0, day = 0;
    ASSERT_EQ(ParseDate(c.typed, &year, &month, &day), 0);
    EXPECT_EQ(year, 1999);
    EXPECT_EQ(month, 12);
    EXPECT_EQ(day, 24);
  }
}

}  // namespace
}  // namespace orvane::test
