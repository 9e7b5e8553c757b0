// Every text, error and help topic number the program uses, each defined
// here and nowhere else. Texts and errors are numbered apart (SYS$MSG.DAT and
// SYS$ERR.DAT), so one value can stand for a message and for an unrelated
// error. Every number the program uses has an entry in its data file; the
// tests read this header to check that.
#pragma once

#include <cstdint>

namespace orvane {

// 0 to 14 built-in texts, 0x8000 to 0xFFF4 texts of SYS$MSG.DAT, 0xFFF5 to
// 0xFFFE slots registered at run time.
using MessageNumber = uint16_t;
// Entries of SYS$ERR.DAT, from 0x8000 up.
using ErrorNumber = uint16_t;
// Bit 15 selects the system help file, bits 0 to 14 index its topics.
using HelpTopic = uint16_t;

// --- Built-in texts --------------------------------------------------------------

constexpr MessageNumber MessageEditExistingFile = 1;   // "Edit Existing File"
constexpr MessageNumber MessageCreateNewFile = 2;      // "Create New File"
constexpr MessageNumber MessageQuitSubject = 4;        // "Edit?"
constexpr MessageNumber MessageMenuTitle = 5;          // "Orvane Editor  F1 - Help"
constexpr MessageNumber MessageSavePrompt = 6;         // " Save File To: "
constexpr MessageNumber MessageReadPrompt = 7;         // " Read File: "
constexpr MessageNumber MessageFileTooLarge = 8;       // "The file is too large to edit."
constexpr MessageNumber MessageOverwriteQuestion = 9;  // "Overwrite existing file?"
constexpr MessageNumber MessageFileListTitle = 10;     // "Existing Files"
constexpr MessageNumber MessageFileNotFound = 11;      // no file of that name
constexpr MessageNumber MessageEditTitle = 14;         // "Orvane Editor  -  Press F1 for Help"

// --- Library texts: start-up and the quit question -------------------------------

// Printed as formats with the overlay's name prefix.
constexpr MessageNumber MessageOverlayNotFound = 0x800A;
constexpr MessageNumber MessageOverlayReadError = 0x806D;
constexpr MessageNumber MessageOverlayWrongVersion = 0x806E;
// Printed as formats with the error file's name.
constexpr MessageNumber MessageErrorFileUnusable = 0x800F;
constexpr MessageNumber MessageErrorWindowNotOpened = 0x8010;
// Terminals refused; the last two take the value of TERM.
constexpr MessageNumber MessageNotATerminal = 0x8240;
constexpr MessageNumber MessageTerminalTooSmall = 0x800B;
constexpr MessageNumber MessageUnknownTerminal = 0x8241;
constexpr MessageNumber MessageCursorNotPlaceable = 0x8242;
// The one line a terminal shows while it is smaller than the program's
// smallest screen.
constexpr MessageNumber MessageTerminalTooSmallNow = 0x8243;
// The quit question's start, followed by a blank and the quit subject.
constexpr MessageNumber MessageQuitQuestion = 0x8047;
// Printed with the value of ORVANE_FILE_ENCODING when it names no encoding.
constexpr MessageNumber MessageUnknownFileEncoding = 0x8250;
// Printed with the value of ORVANE_LINE_ENDS when it names no line end.
constexpr MessageNumber MessageUnknownLineEnds = 0x8253;
// Said after the terminal is restored when an unsaved text was rescued: the
// rescue file's path; or that no rescue file could be made.
constexpr MessageNumber MessageTextRescued = 0x8260;
constexpr MessageNumber MessageTextNotRescued = 0x8261;
// Said on standard error when --help or --version could not write its text.
constexpr MessageNumber MessageOutputNotWritten = 0x8262;
// The command line's answers: the usage (on standard output for --help, on
// standard error after a wrong command line) and the version, formatted
// with the version number.
constexpr MessageNumber MessageUsage = 0x8270;
constexpr MessageNumber MessageVersion = 0x8271;

// --- Library texts: the message library and the error box -------------------------

constexpr MessageNumber MessageNotRegistrable = 0x8058;  // the number given
constexpr MessageNumber MessageInvalidNumber = 0x806F;   // 0xFFFF was asked for
constexpr MessageNumber MessageNoText = 0x8070;          // the library has no such text

constexpr MessageNumber MessageErrorWindowTitle = 0x8004;
constexpr MessageNumber MessageErrorFirstLine = 0x810F;  // the error's text, the system code
constexpr MessageNumber MessageErrorLabel = 0x8003;
constexpr MessageNumber MessageDetailLabel = 0x8001;
constexpr MessageNumber MessageSeverityLabel = 0x8006;
constexpr MessageNumber MessageFatalLine = 0x8005;    // severity 1
constexpr MessageNumber MessageErrorLine = 0x8008;    // severity 2
constexpr MessageNumber MessageWarningLine = 0x8007;  // any other severity
constexpr MessageNumber MessageDefaultDetail = 0x8002;
constexpr MessageNumber MessageErrorTextUnreadable = 0x8071;
constexpr MessageNumber MessageNoErrorEntry = 0x8072;
// Under the text of the error box, of waiting message boxes and of the help
// key summary.
constexpr MessageNumber MessageContinueLine = 0x801B;

// --- Library texts: windows and dialogs -------------------------------------------

constexpr MessageNumber MessageAttributeStackFull = 0x80C6;  // the set number
constexpr MessageNumber MessageAttributeStackEmpty = 0x80C7;
constexpr MessageNumber MessageMenuTooBig = 0x81A4;
constexpr MessageNumber MessageItemNotInList = 0x80B6;  // the item's text
constexpr MessageNumber MessagePleaseWait = 0x800D;     // the note's text
constexpr MessageNumber MessageYes = 0x800E;
constexpr MessageNumber MessageNo = 0x8009;

// --- Library texts: the edit window and the field editor -------------------------

constexpr MessageNumber MessageTextTooLong = 0x804F;  // longer than the edit buffer
// The F2 question of the edit window and of the field editor alike.
constexpr MessageNumber MessageRestoreQuestion = 0x8050;
constexpr MessageNumber MessageKeepChangesQuestion = 0x8051;
constexpr MessageNumber MessageNothingCut = 0x8052;
constexpr MessageNumber MessageNoRoom = 0x8053;
constexpr MessageNumber MessageBlockMarked = 0x8054;
constexpr MessageNumber MessageNoMemoryForCut = 0x8055;
constexpr MessageNumber MessageEmptyBlock = 0x8056;
constexpr MessageNumber MessageKeepEntryQuestion = 0x8185;  // leaving a changed entry

// --- Library texts: reading and saving a file -------------------------------------

// A file read byte for byte: it is not UTF-8, or holds a character CP437 lacks.
constexpr MessageNumber MessageShownAsBytes = 0x8251;
// A name with wildcards at the Read File or Save File prompt.
constexpr MessageNumber MessageNoWildcards = 0x8252;
// A file refused because the edit buffer cannot hold one of its bytes: a
// NUL, or a CR that is not part of CR LF.
constexpr MessageNumber MessageFileHoldsNul = 0x8254;
constexpr MessageNumber MessageFileHoldsLoneCr = 0x8255;
// The overwrite question when the file changed on the disk since it was read.
constexpr MessageNumber MessageChangedOnDiskQuestion = 0x8238;
// A name that reaches no file but a device, a directory, a FIFO or a socket
// (the name).
constexpr MessageNumber MessageSaveToDevice = 0x8239;
constexpr MessageNumber MessageSaveToFolder = 0x823A;
constexpr MessageNumber MessageSaveToPipe = 0x823B;
constexpr MessageNumber MessageSaveToSocket = 0x823C;

// --- Library texts: help files, the help context stack and the help viewer -------

// The file's name.
constexpr MessageNumber MessageHelpFileNotFound = 0x805B;
constexpr MessageNumber MessageHelpFileUnreadable = 0x805C;
constexpr MessageNumber MessageNotAHelpFile = 0x805D;

constexpr MessageNumber MessageHelpStackFull = 0x80BB;  // the topic
constexpr MessageNumber MessageHelpStackEmpty = 0x80BC;
constexpr MessageNumber MessageTopicBeyondFile = 0x80BD;  // the topic, the file's topic count

constexpr MessageNumber MessageNoHelp = 0x805E;  // the no-help box
constexpr MessageNumber MessageFirstPage = 0x8061;
constexpr MessageNumber MessageLastPage = 0x8062;
// PgUp and PgDn in the no-help box: it has no other page, and Tab does nothing there.
constexpr MessageNumber MessageNoOtherPage = 0x8060;
constexpr MessageNumber MessageNoFurtherHelp = 0x80B3;  // the help key in the key list

// The help key summary: its heading and what each key does in help; the key
// names are those of the key list.
constexpr MessageNumber MessageSummaryHeading = 0x8063;
constexpr MessageNumber MessageSummaryPageUp = 0x8065;
constexpr MessageNumber MessageSummaryPageDown = 0x8067;
constexpr MessageNumber MessageSummaryHelp = 0x8069;
constexpr MessageNumber MessageSummaryLeave = 0x806B;

// The key list: its heading, and each logical key's name and meaning.
constexpr MessageNumber MessageKeyListHeading = 0x80B2;
constexpr MessageNumber MessageKeyLeaveName = 0x806A;
constexpr MessageNumber MessageKeyLeaveMeaning = 0x8073;
constexpr MessageNumber MessageKeyQuitName = 0x8074;
constexpr MessageNumber MessageKeyQuitMeaning = 0x8075;
constexpr MessageNumber MessageKeyRestoreName = 0x8076;
constexpr MessageNumber MessageKeyRestoreMeaning = 0x8077;
constexpr MessageNumber MessageKeyBackspaceName = 0x8078;
constexpr MessageNumber MessageKeyBackspaceMeaning = 0x8079;
constexpr MessageNumber MessageKeyInsertName = 0x807A;
constexpr MessageNumber MessageKeyInsertMeaning = 0x807B;
constexpr MessageNumber MessageKeyDeleteName = 0x807D;
constexpr MessageNumber MessageKeyDeleteMeaning = 0x807C;
constexpr MessageNumber MessageKeyEditName = 0x807E;
constexpr MessageNumber MessageKeyEditMeaning = 0x807F;
constexpr MessageNumber MessageKeyReturnName = 0x8080;
constexpr MessageNumber MessageKeyReturnMeaning = 0x8081;
constexpr MessageNumber MessageKeyHelpName = 0x8068;
constexpr MessageNumber MessageKeyHelpMeaning = 0x8083;
constexpr MessageNumber MessageKeyMarkName = 0x8084;
constexpr MessageNumber MessageKeyMarkMeaning = 0x8085;
constexpr MessageNumber MessageKeyTabName = 0x8086;
constexpr MessageNumber MessageKeyTabMeaning = 0x8087;
constexpr MessageNumber MessageKeyInsertModeName = 0x80B9;
constexpr MessageNumber MessageKeyInsertModeMeaning = 0x80BA;
constexpr MessageNumber MessageKeyUpName = 0x8088;
constexpr MessageNumber MessageKeyUpMeaning = 0x8089;
constexpr MessageNumber MessageKeyDownName = 0x808A;
constexpr MessageNumber MessageKeyDownMeaning = 0x808B;
constexpr MessageNumber MessageKeyLeftName = 0x808C;
constexpr MessageNumber MessageKeyLeftMeaning = 0x808D;
constexpr MessageNumber MessageKeyRightName = 0x808E;
constexpr MessageNumber MessageKeyRightMeaning = 0x808F;
constexpr MessageNumber MessageKeyTopName = 0x8090;
constexpr MessageNumber MessageKeyTopMeaning = 0x8091;
constexpr MessageNumber MessageKeyBottomName = 0x8092;
constexpr MessageNumber MessageKeyBottomMeaning = 0x8093;
constexpr MessageNumber MessageKeyLineStartName = 0x8096;
constexpr MessageNumber MessageKeyLineStartMeaning = 0x8094;
constexpr MessageNumber MessageKeyLineEndName = 0x8095;
constexpr MessageNumber MessageKeyLineEndMeaning = 0x8097;
constexpr MessageNumber MessageKeyPageUpName = 0x8064;
constexpr MessageNumber MessageKeyPageUpMeaning = 0x8098;
constexpr MessageNumber MessageKeyPageDownName = 0x8066;
constexpr MessageNumber MessageKeyPageDownMeaning = 0x8099;
constexpr MessageNumber MessageKeyWordLeftName = 0x809A;
constexpr MessageNumber MessageKeyWordLeftMeaning = 0x809B;
constexpr MessageNumber MessageKeyWordRightName = 0x809C;
constexpr MessageNumber MessageKeyWordRightMeaning = 0x809D;
// Keys 24 to 33, which the program does not use: each key's name, then its
// meaning, 20 texts in all.
constexpr MessageNumber MessageFirstSpareKeyText = 0x809E;

// --- Library texts: dates, times and the clock line -------------------------------

// Consecutive texts, from these up.
constexpr MessageNumber MessageFirstMonthName = 0x802E;        // January .. December
constexpr MessageNumber MessageFirstSecondMonthName = 0x8197;  // the second set, January ..
constexpr MessageNumber MessageFirstWeekdayName = 0x803A;      // Sunday .. Saturday
constexpr MessageNumber MessageFirstTimeOfDayName = 0x8107;    // before noon, from noon

constexpr MessageNumber MessageClockTextsTooLong = 0x8162;

// --- Errors -------------------------------------------------------------------------

// The window manager and window text; most callers pass the rows and columns.
constexpr ErrorNumber ErrorWindowNotOpened = 0x8000;
constexpr ErrorNumber ErrorWindowDoesNotFit = 0x8001;
constexpr ErrorNumber ErrorNoWindow = 0x801A;  // no current window to write into
constexpr ErrorNumber ErrorPageNotOpened = 0x8021;
constexpr ErrorNumber ErrorTextDoesNotFit = 0x8023;
// A data file damaged: a seek missed (the file's name), a read came short
// (the file's name, the bytes expected).
constexpr ErrorNumber ErrorSeekMissed = 0x8002;
constexpr ErrorNumber ErrorShortRead = 0x8003;
// Item lists, menus and questions.
constexpr ErrorNumber ErrorListNotSaved = 0x8004;     // the stack of saved lists is full
constexpr ErrorNumber ErrorListNotRestored = 0x8005;  // severity 1 where it is reported
constexpr ErrorNumber ErrorFileListNotBuilt = 0x8006;
constexpr ErrorNumber ErrorItemNotAdded = 0x8008;
// Memory (the bytes asked for), help files (the file's name) and fields.
constexpr ErrorNumber ErrorNoMemory = 0x8009;
constexpr ErrorNumber ErrorHelpFileNotClosed = 0x800C;
constexpr ErrorNumber ErrorFieldFailed = 0x801C;
// Reading and saving a text; the system code is the DOS call's.
constexpr ErrorNumber ErrorFileNotOpened = 0x804E;   // the name
constexpr ErrorNumber ErrorFileNotRead = 0x8050;     // the name, 0
constexpr ErrorNumber ErrorFileNotCreated = 0x804F;  // the temporary name
constexpr ErrorNumber ErrorFileNotWritten = 0x8051;  // the temporary name, the bytes to write
constexpr ErrorNumber ErrorFileNotClosed = 0x8052;   // the name
constexpr ErrorNumber ErrorFileNotRenamed = 0x8077;  // the temporary name, the target name

// --- Help topics of the application's help file --------------------------------------

constexpr HelpTopic TopicMainMenu = 0;
constexpr HelpTopic TopicQuit = 1;  // the quit question, which the editor names
constexpr HelpTopic TopicReadFile = 2;
constexpr HelpTopic TopicEditWindow = 3;
constexpr HelpTopic TopicOverwrite = 5;
constexpr HelpTopic TopicFileList = 6;
constexpr HelpTopic TopicSaveFile = 7;

// --- Help topics of the system help file ----------------------------------------------

constexpr HelpTopic TopicRestoreEntry = 0x8016;  // the field editor's F2 question
constexpr HelpTopic TopicKeepChanges = 0x8017;
constexpr HelpTopic TopicRestoreText = 0x8018;  // the edit window's F2 question
constexpr HelpTopic TopicBlockMarked = 0x8019;
constexpr HelpTopic TopicNothingCut = 0x801A;
constexpr HelpTopic TopicNoRoom = 0x801B;
constexpr HelpTopic TopicNoMemoryForCut = 0x801C;
constexpr HelpTopic TopicEmptyBlock = 0x801D;
constexpr HelpTopic TopicKeepEntry = 0x801E;    // the field editor's question on leaving
constexpr HelpTopic TopicQuitDefault = 0x801F;  // the quit question until one is named

// --- The highest of each library, which its index must reach ------------------------

// A library or error file whose index stops short of these would end the
// program at the first text or error it lacks; start-up refuses it instead.
inline constexpr MessageNumber HighestMessageInUse = MessageVersion;
inline constexpr ErrorNumber HighestErrorInUse = ErrorFileNotRenamed;

}  // namespace orvane
