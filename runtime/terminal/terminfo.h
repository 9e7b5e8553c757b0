// The terminal's description, through the terminfo library alone (no
// curses screen): what the terminal can do and the strings that do it.
// Only this file's .cpp sees the library's header, whose capability
// macros would clash with ordinary names.
#pragma once

namespace orvane {

// Loads the description of type ($TERM when null) for the terminal on fd;
// false when there is none. Nothing is sent to the terminal.
bool LoadTerminfo(int fd, const char* type = nullptr);
void UnloadTerminfo();

// A string capability, or null when the terminal lacks it.
const char* TerminfoString(const char* name);
// A numeric capability, or -1.
int TerminfoNumber(const char* name);
bool TerminfoFlag(const char* name);
// A string capability with its parameters filled in (null when lacking);
// the text lasts until the next call.
const char* TerminfoWithParameters(const char* name, int a, int b = 0);

}  // namespace orvane
