// The encoding of the files the user edits. The setting, chosen at start-up
// from the locale or ORVANE_FILE_ENCODING, says how the bytes of a file
// stand for the text's characters, one CP437 byte each in the buffer. Each
// text keeps the form it was read in, so that it is written back the same
// way; DecodeText and EncodeText turn file bytes into text and back.
#pragma once

#include <cstdint>

namespace orvane {

enum class FileEncoding : uint8_t {
  Cp437,  // the bytes of a file are its characters
  Utf8,   // a file is UTF-8; its characters with a CP437 form are the text
};

// The host variable that overrides the locale: "utf-8" or "cp437", any case.
constexpr const char* FileEncodingVariable = "ORVANE_FILE_ENCODING";

// The setting from the variable's value (null when unset), else from the
// locale's character set (nl_langinfo(CODESET)): utf-8 for UTF-8, else
// cp437. False, the setting untouched, for any other value of the variable.
bool ChooseFileEncoding(const char* value, const char* codeset, FileEncoding* setting);

// Chooses the setting from the host's environment and locale and makes it
// the current one. False for a value of the variable that names no
// encoding; *value is then that value.
bool ChooseHostFileEncoding(const char** value);

void SetFileEncoding(FileEncoding setting);
FileEncoding FileEncodingSetting();

// The line end a file is written with. The text holds LF either way.
enum class LineEnd : uint8_t {
  Lf,    // the ends of files made on Linux
  CrLf,  // the ends of files made on DOS
};

// The host variable that sets the line end of a new text: "lf" or "crlf",
// any case.
constexpr const char* LineEndsVariable = "ORVANE_LINE_ENDS";

// The line end of new texts from the variable's value (null when unset:
// LF). False, the setting untouched, for any other value, the empty one too.
bool ChooseLineEnds(const char* value, LineEnd* setting);

// Chooses the line end of new texts from the host's environment and makes
// it the current one. False for a value that names none; *value is then
// that value.
bool ChooseHostLineEnds(const char** value);

void SetNewLineEnd(LineEnd setting);
LineEnd NewLineEndSetting();

// How one text is written to its file.
enum class TextForm : uint8_t {
  Cp437,  // byte for byte (the cp437 setting)
  Utf8,   // bytes 0x00-0x7F as themselves, the others as their CP437 character in UTF-8
  // A file the utf-8 setting cannot read as characters (not UTF-8, or with
  // a character CP437 lacks): byte for byte, and no character above 0x7F
  // may be typed into it, so that it never mixes two encodings.
  Bytes,
};
struct TextEncoding {
  TextForm form = TextForm::Cp437;
  bool byteOrderMark = false;  // Utf8: the file begins with one, kept on saving
  LineEnd lineEnd = LineEnd::Lf;
};

// A new text under the current settings: UTF-8 without a mark in utf-8,
// the line end of new texts.
TextEncoding NewTextEncoding();

// The text being edited: its form is set when it is read or started, and
// used when it is written (saved, or rescued).
void SetTextEncoding(TextEncoding encoding);
TextEncoding CurrentTextEncoding();

// The most bytes a file can have whose text holds characters characters: a
// byte-order mark and three bytes for each.
constexpr int MostFileBytes(int characters) {
  return 3 + 3 * characters;
}

// What the edit buffer cannot hold of a file: it ends its text at a NUL and
// takes a CR that is not part of CR LF for its soft break, which a save
// writes as a blank. A file holding either is not read.
enum class UnheldByte : uint8_t {
  None,
  Nul,
  LoneCr,  // a CR without an LF after it, the file's last byte too
};

// The first byte of the count bytes of a file that the buffer cannot hold,
// the same under either setting and in every form: NUL and CR are ASCII,
// never part of a longer UTF-8 character.
UnheldByte FindUnheldByte(const char* bytes, int count);

// Turns count bytes of a file into the text the buffer holds, under the
// current setting: UTF-8 decoded when the whole file allows it (a leading
// byte-order mark set aside), else byte for byte; each CR LF as LF, a lone
// CR and a NUL kept as they are (a file holding one is not to be read:
// FindUnheldByte). Writes at most capacity - 1 characters and a zero at
// text (none with capacity 0, text may then be null); gives the characters of the
// whole file (more than capacity - 1: it does not fit) and, in *encoding,
// the form to write it back in: its line end is the one most of the file's
// lines end with (CR LF on a tie), that of new texts when none ends.
int DecodeText(const char* bytes, int count, char* text, int capacity, TextEncoding* encoding);

// Turns count characters of a text into the bytes of its file in the given
// form: the byte-order mark first when it has one, each LF as the form's
// line end, a CR (the edit buffer's soft break) as a blank. Writes at most capacity bytes
// at out (none with capacity 0) and gives the bytes of the whole. Allocates
// nothing and calls no library, so a signal handler may use it; a text in
// two pieces is the second piece without the mark.
int EncodeText(const char* text, int count, TextEncoding encoding, char* out, int capacity);

// For tests: the cp437 setting, LF for new texts, and a text in that form.
void ResetFileEncodingForTests();

}  // namespace orvane
