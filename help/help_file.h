// The two help files: the application's (its name given at start-up) and the
// system's "sys$help.dat". Each holds a topic count, an index of first-page
// offsets and the pages, chained next and previous; every offset counts from
// the byte after the file's library header. A file that fails to open stays
// closed, and its topics then count as having no help.
#pragma once

#include <cstdint>

#include "messages/numbers.h"
#include "windows/window.h"

namespace orvane {

constexpr HelpTopic NoHelpTopic = 0xFFFF;
constexpr HelpTopic SystemHelpBit = 0x8000;

constexpr const char* SystemHelpFileName = "sys$help.dat";
constexpr int HelpFileNameMax = 65;  // characters of the application file's name

// Turns on the system-help switch, so that OpenHelpFiles also opens the
// system help file. Called before start-up; it stays on for the run.
void EnableSystemHelp();

// Closes whichever files are open, empties the help context stack (see
// HelpFilesOpenings) and opens the application file (none when name is null or empty) and, with the
// switch on, the system file. 0 all went well; -1 the application file
// failed; -2 the system file failed; -3 both. Each failure is reported as a
// warning.
int16_t OpenHelpFiles(const char* applicationFileName);

// Closes whichever files are open; a failed close is reported.
void CloseHelpFiles();

// The topic count of the topic's file, or -1 when that file is closed.
int32_t HelpTopicCount(HelpTopic topic);

// Selects the topic's file and reads the topic's index entry into
// *firstPage: the offset of its first page, 0 when the topic has no help (so
// too -1, a topic beyond its file's count and a topic of a closed file). 0,
// or -1 after a reported read failure.
int16_t LookUpHelpTopic(HelpTopic topic, uint32_t* firstPage);

// One page read from a help file.
struct HelpPage {
  uint32_t next;            // offset of the next page of the topic; 0 on the last
  uint32_t previous;        // offset of the previous page; 0 on the first
  WindowDescriptor window;  // its title is null: help pages have none
  uint16_t length;          // bytes of text
  char* text;               // length bytes and a zero; the caller frees it with FreeMemory
};

// Reads the page at offset in the file LookUpHelpTopic selected last. 0, or
// -1 after a reported failure (nothing is then left allocated); -1 without a
// report when no open file is selected.
int16_t ReadHelpPage(uint32_t offset, HelpPage* page);

// For tests: closes the files, turns the switch off and forgets the
// selection.
void ResetHelpFileForTests();

// How many times OpenHelpFiles has run. The help context stack
// (help/help_stack.h) holds topics of the files open when they were pushed;
// when this count has moved on, it starts again empty.
uint32_t HelpFilesOpenings();

}  // namespace orvane
