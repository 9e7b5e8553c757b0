#include "runtime/terminal/terminfo_parameters.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "runtime/terminal/terminfo.h"

// Last: its capability macros (lines, columns ...) would clash with names above.
#include <term.h>

namespace orvane {
namespace {

std::string Filled(const char* s, int a, int b, size_t room = 256) {
  std::vector<char> out(room);
  const int n = FillTerminfoParameters(s, a, b, out.data(), room);
  if (n < 0) return "<refused>";
  EXPECT_EQ(std::strlen(out.data()), static_cast<size_t>(n));
  return std::string(out.data(), n);
}

TEST(TerminfoParameters, FillsTheLanguageOfTheStringsInUse) {
  struct Case {
    const char* s;
    int a, b;
    const char* want;
  };
  const Case cases[] = {
      {"\033[%i%p1%d;%p2%dH", 0, 0, "\033[1;1H"},
      {"\033[%i%p1%d;%p2%dH", 23, 79, "\033[24;80H"},
      {"\033[%p1%dX", 123, 0, "\033[123X"},
      {"\033[%p1%d;%p2%dr", 0, 24, "\033[0;24r"},
      // A conditional chain (colours 0-7, 8-15, the rest).
      {"\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 3, 0, "\033[33m"},
      {"\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 12, 0, "\033[94m"},
      {"\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 200, 0,
       "\033[38;5;200m"},
      // Nested conditionals are skipped whole.
      {"%?%p1%t%?%p2%tA%eB%;%eC%;", 0, 1, "C"},
      {"%?%p1%t%?%p2%tA%eB%;%eC%;", 1, 0, "B"},
      // Characters and their arithmetic (vt52-like cursor addressing).
      {"\033Y%p1%' '%+%c%p2%' '%+%c", 2, 3, "\033Y\"#"},
      {"%p1%{10}%/%{16}%*%p1%{10}%m%+%c", 42, 0, "B"},  // BCD 42 -> 0x42
      {"%p1%02d|%p2%3d|%p1%x|%p2%X|%p1%o", 7, 255, "07|255|7|FF|7"},
      {"%p1%:-3d|", 5, 0, "5  |"},
      {"%%%p1%!%d%p2%~%d", 0, 0, "%1-1"},
      {"%p1%p2%=%d%p1%p2%<%d%p1%p2%>%d%p1%p2%A%d%p1%p2%O%d", 2, 3, "01011"},
      {"%p1%{0}%/%d", 5, 0, "0"},          // division by zero gives 0
      {"%p1%d%d", 4, 0, "40"},             // an empty stack gives 0
      {"%i%i%p1%d", 4, 0, "5"},            // %i counts once
      {"%p3%d", 1, 2, "0"},                // parameters past the second are 0
      {"\033[H$<5>", 0, 0, "\033[H$<5>"},  // padding is left for the caller
  };
  for (const Case& c : cases) EXPECT_EQ(Filled(c.s, c.a, c.b), c.want) << c.s;
}

TEST(TerminfoParameters, RefusesWhatItLeavesToTheLibrary) {
  const char* cases[] = {
      "%p1%s",        // strings
      "%p1%l%d",      // string lengths
      "%p1%Pa%ga%d",  // variables
      "%p1%c",        // a NUL character (a = 0 below)
      "%?%p1%t",      // a conditional that never ends
      "%p1%e",        // an else without its end
      "%{12",         // a constant that never ends
      "%'",           // a character constant that never ends
      "%p0%d",        // no such parameter
      "%z",           // no such operator
      "%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1",  // too deep
      "%",                                                                // a lone per cent
      "\033[%i%d;%dR",  // parameters taken the termcap way, without %p
  };
  for (const char* s : cases) EXPECT_EQ(Filled(s, 0, 0), "<refused>") << s;
  // An output longer than the room is refused, not cut.
  EXPECT_EQ(Filled("abcdef", 0, 0, 6), "<refused>");
  EXPECT_EQ(Filled("abcde", 0, 0, 6), "abcde");
}

// The entries of the terminfo directories of this system, by name.
std::vector<std::string> InstalledTerminals() {
  std::set<std::string> names;
  for (const char* top : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    DIR* outer = opendir(top);
    if (outer == nullptr) continue;
    while (dirent* letter = readdir(outer)) {
      if (letter->d_name[0] == '.') continue;
      const std::string folder = std::string(top) + "/" + letter->d_name;
      DIR* inner = opendir(folder.c_str());
      if (inner == nullptr) continue;
      while (dirent* entry = readdir(inner)) {
        if (entry->d_name[0] != '.') names.insert(entry->d_name);
      }
      closedir(inner);
    }
    closedir(outer);
  }
  return {names.begin(), names.end()};
}

// Every string capability of every terminal installed, filled with a range
// of parameters, gives what the library gives wherever it is not refused;
// and the strings the screen is drawn with are never refused on the
// terminals in common use.
TEST(TerminfoParameters, AgreesWithTheLibraryOnEveryInstalledTerminal) {
  const std::vector<std::string> terminals = InstalledTerminals();
  ASSERT_FALSE(terminals.empty());
  const std::set<std::string> common = {"xterm-256color",  "xterm",         "xterm-mono",
                                        "vt100",           "vt220",         "linux",
                                        "screen-256color", "tmux-256color", "rxvt-unicode"};
  const std::set<std::string> drawing = {"cup",  "csr", "ech",   "cuf",
                                         "indn", "rin", "setaf", "setab"};
  const std::pair<int, int> values[] = {{0, 0},   {1, 2},     {5, 77},   {9, 10},
                                        {23, 79}, {123, 201}, {255, 255}};
  int compared = 0, refused = 0;
  for (const std::string& name : terminals) {
    if (!LoadTerminfo(-1, name.c_str())) continue;
    for (int i = 0; strnames[i] != nullptr; ++i) {
      const char* s = TerminfoString(strnames[i]);
      if (s == nullptr || std::strchr(s, '%') == nullptr) continue;
      for (auto [a, b] : values) {
        char mine[512];
        if (FillTerminfoParameters(s, a, b, mine, sizeof mine) < 0) {
          ++refused;
          EXPECT_FALSE(common.count(name) != 0 && drawing.count(strnames[i]) != 0)
              << name << " " << strnames[i] << " refused";
          break;
        }
        const char* theirs = tiparm(s, a, b, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_NE(theirs, nullptr) << name << " " << strnames[i];
        EXPECT_STREQ(mine, theirs) << name << " " << strnames[i] << " (" << a << ", " << b << ")";
        ++compared;
      }
    }
  }
  UnloadTerminfo();
  EXPECT_GT(compared, 1000);
  // Refusals are the rare strings that need strings or variables.
  EXPECT_LT(refused * 20, compared);
}

}  // namespace
}  // namespace orvane
