// A program run in a pseudo-terminal, its output read into an emulated
// terminal (libvterm) whose screen tests can look at. The program may also
// report on a pipe at its descriptor 3, so that a test can wait for what it
// says instead of waiting a fixed time.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace orvane::test {

// One cell of the emulated screen. Colours are palette numbers (0-255), or
// -1 for the terminal's default colour.
struct EmulatedCell {
  char32_t character;  // ' ' for a cell never written
  int foreground, background;
  bool bold, underline, reverse, blink;
};

class PtyScreen {
 public:
  PtyScreen(int rows, int columns);
  ~PtyScreen();  // kills a program still running
  PtyScreen(const PtyScreen&) = delete;
  PtyScreen& operator=(const PtyScreen&) = delete;

  // Runs argv[0] with the pseudo-terminal as its controlling terminal,
  // standard input and output; standard error stays the caller's. env holds
  // "NAME=value" settings added to the current environment, or "NAME" to
  // remove one, applied in order; directory, when given, is the program's
  // current directory.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
             const std::string& directory = "");

  // The next line the program wrote to descriptor 3 (without its newline);
  // false after timeoutMs or when the program closed it. The terminal's
  // output is read meanwhile.
  bool ReadReport(std::string* line, int timeoutMs = 5000);

  // Bytes as if typed on the keyboard.
  void Type(std::string_view bytes);

  // Reads the terminal output that is there, then goes on until none came
  // for quietMs.
  void Pump(int quietMs = 0);

  // Reads output until condition holds; false after timeoutMs.
  bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
  // Reads output until some row shows text, or until none does; false
  // after timeoutMs.
  bool AwaitText(const std::string& text, int timeoutMs = 5000);
  bool AwaitGone(const std::string& text, int timeoutMs = 5000);
  // Reads output until the program is idle, waiting for the user: the
  // process leading the terminal's foreground group asleep in a wait for
  // input from it (support/terminal_wait.h), everything it wrote read and
  // nothing typed left for it to read. True at once when it has ended
  // (WaitExit read all it wrote); false after timeoutMs.
  bool AwaitIdle(int timeoutMs = 5000);

  // The program's wait status once it ended, -1 after timeoutMs. All it
  // wrote has been read then: the terminal's output is read until no
  // process holds the terminal any more (or until timeoutMs is up).
  int WaitExit(int timeoutMs = 5000);
  void Signal(int signal);
  int Pid() const { return pid_; }

  // Closes the terminal's side, as a modem line dropping or a terminal
  // window closing does.
  void HangUp();

  // The emulated screen.
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  EmulatedCell Cell(int row, int column) const;
  std::string RowText(int row) const;  // UTF-8, trailing blanks kept
  std::vector<std::string> RowTexts() const;
  std::string ScreenText() const;  // the rows, each ended by a newline
  // The first row that holds text, or -1.
  int RowOf(const std::string& text) const;
  bool Shows(const std::string& text) const { return RowOf(text) >= 0; }
  int CursorRow() const;
  int CursorColumn() const;
  bool CursorVisible() const { return cursorVisible_; }
  bool AlternateScreen() const { return alternateScreen_; }

  // The pseudo-terminal's modes as the program left them.
  termios Modes() const;
  // What the emulated terminal sends for the Up key now: it shows whether
  // the program left the cursor keys in application mode.
  std::string UpKeyBytes();

  // Changes the size, as a terminal window does (the program gets SIGWINCH).
  void Resize(int rows, int columns);
  // The size the terminal says it has, apart from the emulated screen's,
  // for sizes no emulated screen would hold (up to 65535): before Start,
  // the size the program starts at; afterwards, a resize (SIGWINCH) that
  // the emulated screen does not follow.
  void SetWindowSize(int rows, int columns);

  // Every byte the program wrote to the terminal so far.
  const std::string& Output() const { return output_; }

 private:
  static int OnTermProp(int prop, const void* value, void* user);
  void Feed(const char* bytes, size_t count);
  bool ReadOnce(int timeoutMs);
  bool Idle();
  bool InputPending() const;
  void ReadUntilClosed(long endMs);

  int rows_, columns_;
  int windowRows_, windowColumns_;  // what the terminal says its size is
  int master_ = -1;
  int report_ = -1;
  int pid_ = -1;
  int status_ = -1;
  dev_t terminal_ = 0;     // the terminal's device, as the program's descriptors show it
  std::string slaveName_;  // its path, to look at what waits there for the program
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursorVisible_ = true;
  bool alternateScreen_ = false;
  bool capturing_ = false;
  std::string captured_;
  std::string output_;
  std::string reportBuffer_;
};

}  // namespace orvane::test
