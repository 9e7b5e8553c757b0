// Keys as an xterm sends them, the cursor keys in application mode (the
// mode the program sets while it runs) unless named "in normal mode": one
// table for every test that types on a real terminal.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace orvane::test {

struct XtermKey {
  const char* name;
  std::string_view bytes;
};

// Esc Enter Tab Backspace Ctrl-H Alt-X F1 F2 F3 F4 F5 F10 Shift-Tab Ins Del
// Up Down Left Right Home End PgUp PgDn Ctrl-Home Ctrl-End Ctrl-Left
// Ctrl-Right; "Up in normal mode" and so on for Down, Left, Right, Home and
// End; and keys the program has no use for: F6 F12 Shift-F1 Ctrl-F1 Alt-A
// Alt-B Ctrl-Up Ctrl-Down Ctrl-Del Alt-Left Alt-PgDn Ctrl-PgUp Ctrl-Space
// (a NUL) Ctrl-Z.
std::span<const XtermKey> XtermKeys();

// The bytes of the key of that name. An unknown name fails the test and
// ends the program, since every key typed after it would go astray.
std::string Xterm(std::string_view name);

}  // namespace orvane::test
