// The probe's side of the report channel that PtyScreen reads
// (ReadReport): one line at a time on descriptor 3, so that a test waits
// for what the probe says instead of for a while. Header only, since the
// probes link the program's libraries alone.
#pragma once

#include <unistd.h>

#include <string>

namespace orvane::test {

inline void Report(const std::string& line) {
  const std::string text = line + "\n";
  (void)!write(3, text.data(), text.size());
}

}  // namespace orvane::test
