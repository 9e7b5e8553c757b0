// A terminfo string's parameters filled in: the stack language of %p, %d,
// %{n}, %? ... %t ... %e ... %; and the rest, for the strings the writer
// builds its tables from. The library's own routine costs thousands of
// instructions a call, and start-up fills dozens.
#pragma once

#include <cstddef>

namespace orvane {

// Writes s with parameters 1 and 2 set to a and b (the others 0) into out,
// at most room - 1 bytes and a terminating NUL; the length, or -1 when s
// uses what this does not take (strings, variables, %c of 0, a malformed
// or too deep expression, an output longer than room), for the library
// to fill instead.
int FillTerminfoParameters(const char* s, int a, int b, char* out, size_t room);

}  // namespace orvane
