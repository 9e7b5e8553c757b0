// Keys as an xterm sends them, the cursor keys in application mode (the
// mode the program sets while it runs): one table for every test that types
// on a real terminal.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace orvane::test {

struct XtermKey {
  const char* name;
  const char* bytes;
};

// Esc Enter Tab Backspace Ctrl-H Alt-X F1 F2 F3 F4 F5 F10 Shift-Tab Ins Del
// Up Down Left Right Home End PgUp PgDn Ctrl-Home Ctrl-End Ctrl-Left
// Ctrl-Right.
std::span<const XtermKey> XtermKeys();

// The bytes of the key of that name. An unknown name fails the test and
// ends the program, since every key typed after it would go astray.
std::string Xterm(std::string_view name);

}  // namespace orvane::test
