// Reports recorded instead of shown: every ReportError and ShowMessage made
// while the recorder is installed, in order, with the help topic that was
// pushed at that moment.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "help/help_stack.h"

namespace orvane::test {

struct Report {
  char kind;  // 'E' ReportError, 'M' ShowMessage
  uint16_t number;
  int16_t code;  // ReportError's system code; 0 for ShowMessage
  int16_t severity;
  std::vector<std::string> args;  // texts as they stand, numbers in decimal
  HelpTopic topic = 0;            // top of the help context stack; not compared
  bool operator==(const Report& other) const;
};
std::ostream& operator<<(std::ostream& out, const Report& report);

// What was recorded since RecordReports.
std::vector<Report>& Reports();

// Empties the record and installs the recorder. then, when given, runs
// inside each report once it is recorded, where a real reporter would go on
// to look up its texts.
void RecordReports(std::function<void(const Report&)> then = nullptr);

// No report routines (reports are dropped); what was recorded stays.
void StopRecordingReports();

}  // namespace orvane::test
