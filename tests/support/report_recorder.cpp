/*
 * Stands in for the report routines and turns each error or message into a Report with its
 * arguments as text. RecordReports empties the list and installs the two routines, which both go
 * through Record; it stores the report and then runs the test's callback. One recorder serves the
 * whole process, so a test has to end with StopRecordingReports before another relies on it.
 */
#include "support/report_recorder.h"

#include <span>
#include <utility>

#include "messages/report.h"

namespace orvane::test {
namespace {

struct Recorder {
  std::vector<Report> reports;
  std::function<void(const Report&)> then;
};
Recorder recorder;

std::vector<std::string> Describe(std::span<const FormatArg> args) {
  std::vector<std::string> out;
  for (const FormatArg& a : args) {
    if (a.kind != FormatArg::Kind::Text) {
      out.push_back(std::to_string(a.number));
    } else {
      // A null text gets a visible mark, since a std::string cannot be built from a null pointer.
      out.push_back(a.text != nullptr ? a.text : "<null>");
    }
  }
  return out;
}

void Record(const Report& report) {
  recorder.reports.push_back(report);
  // A copy: what then does may record further reports.
  if (recorder.then) recorder.then(report);
}

void RecordError(uint16_t number, int16_t code, int16_t severity, std::span<const FormatArg> args) {
  Record({'E', number, code, severity, Describe(args), CurrentHelpContext()});
}

void RecordMessage(uint16_t number, int16_t severity, std::span<const FormatArg> args) {
  Record({'M', number, 0, severity, Describe(args), CurrentHelpContext()});
}

const ReportRoutines kRecorder = {RecordError, RecordMessage};

}  // namespace

bool Report::operator==(const Report& other) const {
  return kind == other.kind && number == other.number && code == other.code &&
         severity == other.severity && args == other.args;
}

std::ostream& operator<<(std::ostream& out, const Report& r) {
  out << r.kind << ' ' << std::hex << r.number << std::dec << " code " << r.code << " severity "
      << r.severity;
  for (const std::string& a : r.args) out << " [" << a << ']';
  // Back to decimal, because the base would otherwise stick to the caller's stream.
  return out << " topic " << std::hex << r.topic << std::dec;
}

std::vector<Report>& Reports() {
  return recorder.reports;
}

void RecordReports(std::function<void(const Report&)> then) {
  recorder.reports.clear();
  recorder.then = std::move(then);
  InstallReportRoutines(&kRecorder);
}

void StopRecordingReports() {
  InstallReportRoutines(nullptr);
  recorder.then = nullptr;
}

}  // namespace orvane::test
