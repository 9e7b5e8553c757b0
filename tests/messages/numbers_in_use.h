// Every number of messages/numbers.h with what its callers pass, so that
// tests can check the built data files against them: each text is in
// SYS$MSG.DAT (or built in) and takes no more or other arguments than its
// callers pass, each error has an entry in SYS$ERR.DAT whose details do the
// same, each topic has help. A test checks that this list and the header
// hold the same numbers.
#pragma once

#include <cstdint>

#include "messages/numbers.h"

namespace orvane::test {

// Argument kinds in order: 's' a string, 'd' a 16-bit integer, 'l' a 32-bit
// value; "" for a text that takes none. count consecutive texts from first
// (the names of dates, the spare keys) share the kinds.
struct MessageInUse {
  MessageNumber first;
  int count;
  const char* kinds;
};

inline constexpr MessageInUse kMessagesInUse[] = {
    // Built-in texts
    {MessageEditExistingFile, 1, ""},
    {MessageCreateNewFile, 1, ""},
    {MessageQuitSubject, 1, ""},
    {MessageMenuTitle, 1, ""},
    {MessageSavePrompt, 1, ""},
    {MessageReadPrompt, 1, ""},
    {MessageFileTooLarge, 1, ""},
    {MessageOverwriteQuestion, 1, ""},
    {MessageFileListTitle, 1, ""},
    {MessageFileNotFound, 1, ""},
    {MessageEditTitle, 1, ""},
    // Start-up failures and the quit question
    {MessageOverlayNotFound, 1, "s"},
    {MessageOverlayReadError, 1, "s"},
    {MessageOverlayWrongVersion, 1, "s"},
    {MessageErrorFileUnusable, 1, "s"},
    {MessageErrorWindowNotOpened, 1, "s"},
    {MessageNotATerminal, 1, ""},
    {MessageTerminalTooSmall, 1, ""},
    {MessageUnknownTerminal, 1, "s"},
    {MessageCursorNotPlaceable, 1, "s"},
    {MessageTerminalTooSmallNow, 1, ""},
    {MessageQuitQuestion, 1, ""},
    {MessageUnknownFileEncoding, 1, "s"},
    {MessageUnknownLineEnds, 1, "s"},
    {MessageTextRescued, 1, "s"},
    {MessageTextNotRescued, 1, ""},
    {MessageOutputNotWritten, 1, ""},
    {MessageUsage, 1, ""},
    {MessageVersion, 1, "s"},
    // Message library
    {MessageNotRegistrable, 1, "d"},
    {MessageInvalidNumber, 1, ""},
    {MessageNoText, 1, ""},
    // Error box: error window, labels, severity lines, failing error file
    {MessageErrorWindowTitle, 1, ""},
    {MessageErrorFirstLine, 1, "sd"},
    {MessageErrorLabel, 1, ""},
    {MessageDetailLabel, 1, ""},
    {MessageSeverityLabel, 1, ""},
    {MessageFatalLine, 1, ""},
    {MessageErrorLine, 1, ""},
    {MessageWarningLine, 1, ""},
    {MessageDefaultDetail, 1, ""},
    {MessageErrorTextUnreadable, 1, ""},
    {MessageNoErrorEntry, 1, ""},
    {MessageContinueLine, 1, ""},
    // Attribute sets, menus, list boxes, notes, yes/no questions
    {MessageAttributeStackFull, 1, "d"},
    {MessageAttributeStackEmpty, 1, ""},
    {MessageMenuTooBig, 1, ""},
    {MessageItemNotInList, 1, "s"},
    {MessagePleaseWait, 1, ""},
    {MessageYes, 1, ""},
    {MessageNo, 1, ""},
    // Edit window and field editor
    {MessageTextTooLong, 1, ""},
    {MessageRestoreQuestion, 1, ""},
    {MessageKeepChangesQuestion, 1, ""},
    {MessageNothingCut, 1, ""},
    {MessageNoRoom, 1, ""},
    {MessageBlockMarked, 1, ""},
    {MessageNoMemoryForCut, 1, ""},
    {MessageEmptyBlock, 1, ""},
    {MessageKeepEntryQuestion, 1, ""},
    // Reading and saving a file
    {MessageShownAsBytes, 1, ""},
    {MessageNoWildcards, 1, ""},
    {MessageFileHoldsNul, 1, ""},
    {MessageFileHoldsLoneCr, 1, ""},
    {MessageChangedOnDiskQuestion, 1, ""},
    {MessageSaveToDevice, 1, "s"},
    {MessageSaveToFolder, 1, "s"},
    {MessageSaveToPipe, 1, "s"},
    {MessageSaveToSocket, 1, "s"},
    // Help files and the help context stack
    {MessageHelpFileNotFound, 1, "s"},
    {MessageHelpFileUnreadable, 1, "s"},
    {MessageNotAHelpFile, 1, "s"},
    {MessageHelpStackFull, 1, "d"},
    {MessageHelpStackEmpty, 1, ""},
    {MessageTopicBeyondFile, 1, "dd"},
    // Help viewer: no-help box, brief messages, help key summary, key list
    {MessageNoHelp, 1, ""},
    {MessageFirstPage, 1, ""},
    {MessageLastPage, 1, ""},
    {MessageNoOtherPage, 1, ""},
    {MessageNoFurtherHelp, 1, ""},
    {MessageSummaryHeading, 1, ""},
    {MessageSummaryPageUp, 1, ""},
    {MessageSummaryPageDown, 1, ""},
    {MessageSummaryHelp, 1, ""},
    {MessageSummaryLeave, 1, ""},
    {MessageKeyListHeading, 1, ""},
    {MessageKeyLeaveName, 1, ""},
    {MessageKeyLeaveMeaning, 1, ""},
    {MessageKeyQuitName, 1, ""},
    {MessageKeyQuitMeaning, 1, ""},
    {MessageKeyRestoreName, 1, ""},
    {MessageKeyRestoreMeaning, 1, ""},
    {MessageKeyBackspaceName, 1, ""},
    {MessageKeyBackspaceMeaning, 1, ""},
    {MessageKeyInsertName, 1, ""},
    {MessageKeyInsertMeaning, 1, ""},
    {MessageKeyDeleteName, 1, ""},
    {MessageKeyDeleteMeaning, 1, ""},
    {MessageKeyEditName, 1, ""},
    {MessageKeyEditMeaning, 1, ""},
    {MessageKeyReturnName, 1, ""},
    {MessageKeyReturnMeaning, 1, ""},
    {MessageKeyHelpName, 1, ""},
    {MessageKeyHelpMeaning, 1, ""},
    {MessageKeyMarkName, 1, ""},
    {MessageKeyMarkMeaning, 1, ""},
    {MessageKeyTabName, 1, ""},
    {MessageKeyTabMeaning, 1, ""},
    {MessageKeyInsertModeName, 1, ""},
    {MessageKeyInsertModeMeaning, 1, ""},
    {MessageKeyUpName, 1, ""},
    {MessageKeyUpMeaning, 1, ""},
    {MessageKeyDownName, 1, ""},
    {MessageKeyDownMeaning, 1, ""},
    {MessageKeyLeftName, 1, ""},
    {MessageKeyLeftMeaning, 1, ""},
    {MessageKeyRightName, 1, ""},
    {MessageKeyRightMeaning, 1, ""},
    {MessageKeyTopName, 1, ""},
    {MessageKeyTopMeaning, 1, ""},
    {MessageKeyBottomName, 1, ""},
    {MessageKeyBottomMeaning, 1, ""},
    {MessageKeyLineStartName, 1, ""},
    {MessageKeyLineStartMeaning, 1, ""},
    {MessageKeyLineEndName, 1, ""},
    {MessageKeyLineEndMeaning, 1, ""},
    {MessageKeyPageUpName, 1, ""},
    {MessageKeyPageUpMeaning, 1, ""},
    {MessageKeyPageDownName, 1, ""},
    {MessageKeyPageDownMeaning, 1, ""},
    {MessageKeyWordLeftName, 1, ""},
    {MessageKeyWordLeftMeaning, 1, ""},
    {MessageKeyWordRightName, 1, ""},
    {MessageKeyWordRightMeaning, 1, ""},
    {MessageFirstSpareKeyText, 20, ""},  // keys 24 to 33, name and meaning
    // Dates, times and the clock line
    {MessageFirstMonthName, 12, ""},
    {MessageFirstSecondMonthName, 12, ""},
    {MessageFirstWeekdayName, 7, ""},
    {MessageFirstTimeOfDayName, 2, ""},
    {MessageClockTextsTooLong, 1, ""},
};

// The detail texts of SYS$ERR.DAT's code lists: the program never names
// them, the error file does. Each takes at most what its error's callers pass.
struct DetailInUse {
  MessageNumber number;
  const char* kinds;
};

inline constexpr DetailInUse kErrorDetails[] = {
    {0x8200, ""},   {0x8201, ""},   {0x8202, ""},   {0x8203, "s"},  {0x8204, "s"},  {0x8205, "sd"},
    {0x8206, ""},   {0x8207, ""},   {0x8208, ""},   {0x8209, ""},   {0x820A, "d"},  {0x820B, "s"},
    {0x820C, ""},   {0x820D, ""},   {0x820E, ""},   {0x820F, ""},   {0x8210, "s"},  {0x8211, "s"},
    {0x8212, "s"},  {0x8213, "s"},  {0x8214, "s"},  {0x8215, "s"},  {0x8216, "s"},  {0x8217, "s"},
    {0x8218, "s"},  {0x8219, "s"},  {0x821A, "s"},  {0x8221, "s"},  {0x8222, "s"},  {0x8223, "s"},
    {0x8224, "s"},  {0x8225, "sd"}, {0x8226, "s"},  {0x8227, "ss"}, {0x8228, "ss"}, {0x8229, "ss"},
    {0x822A, "ss"}, {0x822B, "s"},  {0x822C, "ss"}, {0x822D, "ss"}, {0x822E, "ss"},
};

// Errors, with the arguments their callers pass; where callers differ, the
// fewest, so that a detail text may take at most these.
struct ErrorInUse {
  ErrorNumber number;
  const char* arguments;
};

inline constexpr ErrorInUse kErrorsInUse[] = {
    {ErrorWindowNotOpened, ""},   // some callers add rows, columns
    {ErrorWindowDoesNotFit, ""},  // the note passes nothing
    {ErrorNoWindow, ""},           {ErrorPageNotOpened, ""},   {ErrorTextDoesNotFit, ""},
    {ErrorSeekMissed, "s"},  // the file's name
    {ErrorShortRead, "sd"},  // the file's name, the bytes expected
    {ErrorListNotSaved, ""},       {ErrorListNotRestored, ""}, {ErrorFileListNotBuilt, ""},
    {ErrorItemNotAdded, ""},       {ErrorNoMemory, "d"},       // the bytes asked for
    {ErrorHelpFileNotClosed, "s"},                             // the file's name
    {ErrorFieldFailed, ""},        {ErrorFileNotOpened, "s"},  // the name
    {ErrorFileNotRead, "sd"},                                  // the name, 0
    {ErrorFileNotCreated, "s"},                                // the temporary name
    {ErrorFileNotWritten, "sd"},  // the temporary name, the bytes to write
    {ErrorFileNotClosed, "s"},    // the name
    {ErrorFileNotRenamed, "ss"},  // the temporary name, the target name
};

inline constexpr HelpTopic kTopicsInUse[] = {
    // the application's help file
    TopicMainMenu,
    TopicQuit,
    TopicReadFile,
    TopicEditWindow,
    TopicOverwrite,
    TopicFileList,
    TopicSaveFile,
    // the system help file
    TopicRestoreEntry,
    TopicKeepChanges,
    TopicRestoreText,
    TopicBlockMarked,
    TopicNothingCut,
    TopicNoRoom,
    TopicNoMemoryForCut,
    TopicEmptyBlock,
    TopicKeepEntry,
    TopicQuitDefault,
};

// The argument kinds of a text above, or null for a number not listed.
constexpr const char* ArgumentKinds(MessageNumber number) {
  for (const MessageInUse& m : kMessagesInUse) {
    if (number >= m.first && number < m.first + m.count) return m.kinds;
  }
  for (const DetailInUse& d : kErrorDetails) {
    if (d.number == number) return d.kinds;
  }
  return nullptr;
}

}  // namespace orvane::test
