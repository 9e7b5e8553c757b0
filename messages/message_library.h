// Texts by number: fifteen built into the program, ten slots filled at run
// time, and the rest read one at a time from the system message library.
#pragma once

#include <cstdint>

#include "messages/numbers.h"

namespace orvane {

constexpr MessageNumber FirstLibraryMessage = 0x8000;
constexpr MessageNumber LastLibraryMessage = 0xFFF4;
constexpr MessageNumber FirstRegisteredMessage = 0xFFF5;
constexpr MessageNumber LastRegisteredMessage = 0xFFFE;
constexpr MessageNumber InvalidMessage = 0xFFFF;
constexpr int BuiltInMessageCount = 15;
constexpr int MessageBufferSize = 256;

constexpr const char* MessageLibraryName = "SYS$MSG.DAT";

// 0 opened; -1 header unreadable; -2 file did not open; -3 not a message
// library of version 1.0.
int16_t OpenMessageLibrary();
void CloseMessageLibrary();

// True when the open library's index holds an entry for every number up to
// highest and every text it names lies in the file with its NUL (or runs on
// for a whole buffer, which GetMessage cuts). Start-up refuses a library
// that is not whole, as one of the wrong version.
bool MessageLibraryIsWhole(MessageNumber highest);

// The text of number. A library text lives in a shared buffer, valid until
// another library number is asked for. Failures give an empty text, after
// a report; an unfilled registered slot gives null.
const char* GetMessage(MessageNumber number);

// Stores text (not a copy) in a slot 0xFFF5 to 0xFFFE.
void RegisterMessage(MessageNumber number, const char* text);

// --- For tests ---------------------------------------------------------------
// How many times a text was fetched from the file (two seeks, two reads).
int MessageFileFetches();
// Closes the library and forgets the cache, the slots and the depth.
void ResetMessageLibraryForTests();

}  // namespace orvane
