// Rescue files: when the program is told to end, hangs up or fails while an
// edit window holds changes not yet saved, the text is written to a file of
// its own before the program ends, so that nothing typed is lost.
//
// The terminal back end and the fatal end call the rescue; the editor, which
// lives above them, registers the text it holds (SetRescueSource) and the
// application the file it belongs to (SetRescueTarget).
#pragma once

#include <cstdint>

namespace orvane {

// The unsaved text as it lies in memory: up to two runs of bytes in the edit
// buffer's form (LF the line end, CR a soft break standing for a blank).
struct RescueText {
  const uint8_t* runs[2];
  int lengths[2];
};

// Where the text to rescue is read. A crash handler calls unsaved, so it
// reads memory and calls nothing else; it fills text and gives true while
// owner holds changes not yet saved.
struct RescueSource {
  bool (*unsaved)(const void* owner, RescueText* text);
  const void* owner;
};

// Makes source (null: none) the text a rescue writes; gives the one it
// replaces, which its owner puts back when it is done. source must live
// until then.
const RescueSource* SetRescueSource(const RescueSource* source);

// The file the text was read from, as a host path (null or empty: a new
// text); the caller resolves a DOS name first, so that this layer needs no
// DOS services. The rescue file's name and the directories tried are worked out
// now, as a crash handler could not: the target's directory, the current
// directory, then $HOME.
void SetRescueTarget(const char* hostPath);

// The lines said once a rescue is over: a format with one %s for the rescue
// file's path, and the text for a rescue that found no place. They are
// copied now; a text of another form keeps the fixed one.
enum class RescueOutcome : uint8_t { Written, NotWritten };
void SetRescueLine(RescueOutcome outcome, const char* text);

// Writes the unsaved text, if any, to a new file: the target's host name
// with ".save" added (".save.1", ".save.2" ... when that exists), or
// "orvane.save" for a new text, mode 0600, committed to the disk. Uses
// async-signal-safe calls only, and does its work once. False when there was
// nothing to rescue.
bool RescueUnsavedText();

// The line to show once the terminal is restored, CR LF at its end: where
// the text went, or that it could not be written (also when a rescue was
// cut short). Null when no text was rescued.
const char* RescueLine();

// The path of the rescue file written, or null.
const char* RescueFilePath();

// For tests: no source, a new text, the fixed lines, nothing rescued.
void ResetRescueForTests();

}  // namespace orvane
