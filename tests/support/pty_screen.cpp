/*
 * Runs a program in a pseudo-terminal and plays the terminal for it. What the program writes is
 * read from the master side, kept raw in output_ and fed to a libvterm emulator whose screen the
 * queries look at; typed keys and the emulator's own answers go back through Type. A separate
 * pipe, descriptor 3 in the program, brings report lines. No thread reads in the background:
 * output is taken in only while a call here reads it, so a test has to wait through these calls
 * before it looks at the screen. Start comes before the calls that need a program.
 */
#include "support/pty_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include "support/temp_dir.h"
#include "support/terminal_wait.h"

namespace orvane::test {
namespace {

// Monotonic, so that setting the system clock during a test neither shortens nor stretches a
// deadline.
long NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// For example U+2500 takes the three-byte branch: 0xE0 | 2, 0x80 | 0x14 and 0x80 | 0 give E2 94
// 80.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Gives -1 for the default colour, else the palette index. The default is tested first because
// libvterm keeps it as a flag beside the colour's type, so a default colour would otherwise pass
// for an indexed or a direct one.
int ColourNumber(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return -1;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return -2;  // a direct colour, which nothing here sends
}

void OnOutput(const char* bytes, size_t count, void* user);

// libvterm (0.1.4) misplaces the character that follows a repeat (REP)
// ending in the last column, so the programs run here are given their
// terminal's description without rep: a directory for TERMINFO holding
// that entry, or "" when none is needed or it cannot be made. The
// directories live as long as the test program.
std::string DescriptionWithoutRepeat(const std::string& type) {
  static std::map<std::string, std::unique_ptr<TempDir>> made;
  auto known = made.find(type);
  if (known != made.end()) return known->second ? known->second->Path().string() : "";
  // The map entry exists before any step can fail, so a type that needs no directory, or could not
  // get one, stays null and is not tried again.
  std::unique_ptr<TempDir>& directory = made[type];
  // The type goes between single quotes into shell commands and as a name into the terminfo
  // source, so one with a quote, a slash or a backslash gets no directory.
  if (type.empty() || type.find_first_of("/'\\") != std::string::npos) return "";
  // The pipeline's status is grep's: a type infocmp does not know prints nothing, counts as having
  // no rep, and the program meets it as it is.
  std::string check = "infocmp -x '" + type + "' 2>/dev/null | grep -q 'rep='";
  if (std::system(check.c_str()) != 0) return "";
  auto entry = std::make_unique<TempDir>("terminfo");
  if (entry->Path().empty()) return "";
  const std::string source = (*entry / "entry.src").string();
  if (FILE* file = std::fopen(source.c_str(), "w")) {
    // The cancelling rep@ has to stand before use=, since in terminfo the earlier capability wins
    // over the one use= brings in.
    std::fprintf(file, "%s|%s without rep,\n\trep@, use=%s,\n", type.c_str(), type.c_str(),
                 type.c_str());
    std::fclose(file);
  }
  std::string compile = "tic -x -o '" + entry->Path().string() + "' '" + source + "' 2>/dev/null";
  if (std::system(compile.c_str()) != 0) return "";
  directory = std::move(entry);
  return directory->Path().string();
}

}  // namespace

PtyScreen::PtyScreen(int rows, int columns)
    : rows_(rows), columns_(columns), windowRows_(rows), windowColumns_(columns) {
  vterm_ = vterm_new(rows, columns);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, OnOutput, this);
  screen_ = vterm_obtain_screen(vterm_);
  // Static because libvterm keeps only the pointer. All instances can share it, since the object
  // itself arrives as the user argument.
  static VTermScreenCallbacks callbacks{};
  callbacks.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
    return OnTermProp(prop, value, user);
  };
  // Set ahead of the reset, so that the properties the reset announces, the cursor's visibility
  // among them, reach OnTermProp.
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

// A status_ of -1 means the program was not yet collected. After WaitExit has collected it the
// number may belong to another process, so it is no longer killed.
PtyScreen::~PtyScreen() {
  if (pid_ > 0 && status_ == -1) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (report_ >= 0) close(report_);
  vterm_free(vterm_);
}

int PtyScreen::OnTermProp(int prop, const void* value, void* user) {
  auto* self = static_cast<PtyScreen*>(user);
  const auto* v = static_cast<const VTermValue*>(value);
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = v->boolean;
  if (prop == VTERM_PROP_ALTSCREEN) self->alternateScreen_ = v->boolean;
  // 1 accepts the property; on 0 libvterm would not apply it.
  return 1;
}

namespace {
void OnOutput(const char* bytes, size_t count, void* user) {
  // The emulated terminal's answers go back to the program, as a real one's do.
  auto* self = static_cast<PtyScreen*>(user);
  self->Type(std::string_view(bytes, count));
}
}  // namespace

bool PtyScreen::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      const std::string& directory) {
  int slave = -1;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(windowRows_);
  size.ws_col = static_cast<unsigned short>(windowColumns_);
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) return false;
  struct stat device;
  // The device number lets Idle tell waits on this terminal from others; while it is 0, Idle
  // answers false.
  if (fstat(slave, &device) == 0) terminal_ = device.st_rdev;
  if (const char* name = ttyname(slave)) slaveName_ = name;
  int reportPipe[2];
  if (pipe(reportPipe) != 0) return false;
  // Works out the TERM the program will see: the inherited one unless env sets it, the last
  // setting winning as in the child's loop.
  std::string type = std::getenv("TERM") != nullptr ? std::getenv("TERM") : "";
  for (const std::string& setting : env) {
    if (setting.rfind("TERM=", 0) == 0) type = setting.substr(5);
  }
  // Made before the fork, so that the cache and its directories belong to the test process and
  // serve later starts.
  std::string terminfo = DescriptionWithoutRepeat(type);
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    // Only a session leader without a controlling terminal can take one, so setsid has to precede
    // TIOCSCTTY.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(reportPipe[1], 3);
    // Drops the child's spare copies. With the master still open in the child, HangUp would not
    // hang the terminal up.
    for (int fd = 4; fd < 256; ++fd) close(fd);
    // "LC_ALL=C.UTF-8" has its equals sign at 6, so the name is the first 6 characters and the
    // value starts at 7; a setting without one removes the variable.
    for (const std::string& setting : env) {
      size_t equals = setting.find('=');
      if (equals == std::string::npos) {
        unsetenv(setting.c_str());
      } else {
        setenv(setting.substr(0, equals).c_str(), setting.c_str() + equals + 1, 1);
      }
    }
    if (!terminfo.empty()) setenv("TERMINFO", terminfo.c_str(), 1);
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // No PATH search: argv[0] is a path, and a relative one is resolved after the chdir above.
    // Exit code 127 tells a failed exec from the 126 of a failed chdir.
    execv(args[0], args.data());
    _exit(127);
  }
  // The parent must not keep these ends, or the hang-up and the end of the reports would not show
  // once the program is gone.
  close(slave);
  close(reportPipe[1]);
  report_ = reportPipe[0];
  // ReadOnce reads the master until nothing is left, which would block on a descriptor in blocking
  // mode.
  fcntl(master_, F_SETFL, O_NONBLOCK);
  fcntl(report_, F_SETFL, O_NONBLOCK);
  return true;
}

void PtyScreen::Feed(const char* bytes, size_t count) {
  output_.append(bytes, count);
  vterm_input_write(vterm_, bytes, count);
}

// Waits up to timeoutMs for terminal output or a report and takes what came.
bool PtyScreen::ReadOnce(int timeoutMs) {
  pollfd fds[2] = {{master_, POLLIN, 0}, {report_, POLLIN, 0}};
  int n = poll(fds, report_ >= 0 ? 2 : 1, timeoutMs);
  if (n <= 0) return false;
  if (master_ < 0) fds[0].revents = 0;
  bool got = false;
  char buffer[4096];
  if (fds[0].revents & POLLIN) {
    ssize_t r;
    while ((r = read(master_, buffer, sizeof buffer)) > 0) {
      Feed(buffer, static_cast<size_t>(r));
      got = true;
    }
  }
  if (report_ >= 0 && (fds[1].revents & (POLLIN | POLLHUP))) {
    ssize_t r = read(report_, buffer, sizeof buffer);
    if (r > 0) {
      reportBuffer_.append(buffer, static_cast<size_t>(r));
      got = true;
    } else if (r == 0) {
      // At the end of the pipe poll would return at once on every call, so the descriptor is given
      // up.
      close(report_);
      report_ = -1;
    }
  }
  // A terminal whose program has gone keeps reporting the hang-up at once.
  if (!got && (fds[0].revents & POLLHUP))
    usleep(static_cast<useconds_t>(std::min(timeoutMs, 10)) * 1000);
  return got;
}

// Takes one line and leaves the rest buffered: from "started\nchar a\n" the first call gives
// "started", the next "char a". The buffer is searched first, so lines already received are still
// handed out after the pipe has closed.
bool PtyScreen::ReadReport(std::string* line, int timeoutMs) {
  long end = NowMs() + timeoutMs;
  for (;;) {
    size_t newline = reportBuffer_.find('\n');
    if (newline != std::string::npos) {
      *line = reportBuffer_.substr(0, newline);
      reportBuffer_.erase(0, newline + 1);
      return true;
    }
    long left = end - NowMs();
    if (left <= 0 || report_ < 0) return false;
    ReadOnce(static_cast<int>(left));
  }
}

void PtyScreen::Type(std::string_view bytes) {
  if (capturing_) {
    captured_.append(bytes);
    return;
  }
  while (!bytes.empty()) {
    ssize_t put = write(master_, bytes.data(), bytes.size());
    if (put < 0 && errno == EAGAIN) {
      // The program may itself be stuck writing to a full terminal; reading its output lets it get
      // back to its input.
      Pump();
      continue;
    }
    if (put <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(put));
  }
}

// quietMs is the silence that ends the loop, not a limit on the whole: a program that keeps
// writing keeps it going.
void PtyScreen::Pump(int quietMs) {
  while (ReadOnce(quietMs)) {
  }
}

bool PtyScreen::WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  long end = NowMs() + timeoutMs;
  while (!condition()) {
    long left = end - NowMs();
    if (left <= 0) return false;
    // Waits in slices of at most 50 ms, since a condition may also turn true without any output.
    ReadOnce(static_cast<int>(std::min(left, 50L)));
  }
  return true;
}

bool PtyScreen::AwaitText(const std::string& text, int timeoutMs) {
  return WaitUntil([&] { return Shows(text); }, timeoutMs);
}

bool PtyScreen::AwaitGone(const std::string& text, int timeoutMs) {
  return WaitUntil([&] { return !Shows(text); }, timeoutMs);
}

// The terminal waits for input from the program's side when its line
// discipline has bytes the program could read. The poll also moves on
// what the kernel still holds between the two sides.
bool PtyScreen::InputPending() const {
  // Opened afresh for each look, because a descriptor kept open would hide the hang-up; O_NOCTTY
  // keeps it from becoming the test's controlling terminal.
  int slave = open(slaveName_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (slave < 0) return true;  // cannot tell: not idle
  pollfd waiting{slave, POLLIN, 0};
  const bool pending = poll(&waiting, 1, 0) > 0 && (waiting.revents & POLLIN) != 0;
  close(slave);
  return pending;
}

// Idle: the foreground group's leader sleeps in a wait for input, and sleeps
// on in the same wait after its output was read and the input queue found
// empty, so that it wrote nothing and took nothing meanwhile.
bool PtyScreen::Idle() {
  if (master_ < 0 || terminal_ == 0) return false;
  const pid_t group = tcgetpgrp(master_);
  // The foreground group may be a child the program started; without one the program itself is
  // looked at.
  const int leader = group > 0 ? group : pid_;
  const TerminalWait before = WaitOfProcess(leader, terminal_, Modes());
  if (!before.waiting) return false;
  Pump();
  if (InputPending()) return false;
  const TerminalWait after = WaitOfProcess(leader, terminal_, Modes());
  return after.waiting && after.sleeps == before.sleeps;
}

// Also true when WaitExit has already collected the program, so true alone does not prove that it
// still runs.
bool PtyScreen::AwaitIdle(int timeoutMs) {
  long end = NowMs() + timeoutMs;
  while (status_ == -1 && !Idle()) {
    long left = end - NowMs();
    if (left <= 0) return false;
    ReadOnce(static_cast<int>(std::min(left, 5L)));
  }
  return true;
}

// Once the last descriptor on the terminal's other side is closed, a read
// gives what is left and then fails with EIO.
void PtyScreen::ReadUntilClosed(long endMs) {
  char buffer[4096];
  while (master_ >= 0) {
    ssize_t r = read(master_, buffer, sizeof buffer);
    if (r > 0) {
      Feed(buffer, static_cast<size_t>(r));
      continue;
    }
    if (r == 0 || errno != EAGAIN) return;
    long left = endMs - NowMs();
    if (left <= 0) return;
    // Another process (a child of the program, say) still holds it.
    pollfd output{master_, POLLIN, 0};
    poll(&output, 1, static_cast<int>(std::min(left, 50L)));
    // A hang-up without POLLIN means nothing is left; with both set the loop reads the rest first.
    if ((output.revents & (POLLIN | POLLHUP)) == POLLHUP) return;
  }
}

// Returns the raw waitpid status, which later calls repeat, or -1 on a time-out, after which it
// can be called again. Output is read all along, so that a program with much to write can reach
// its exit.
int PtyScreen::WaitExit(int timeoutMs) {
  if (status_ != -1) return status_;
  long end = NowMs() + timeoutMs;
  for (;;) {
    Pump();
    int status;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
      ReadUntilClosed(end);
      return status_;
    }
    if (NowMs() >= end) return -1;
    ReadOnce(10);
  }
}

void PtyScreen::Signal(int signal) {
  kill(pid_, signal);
}

void PtyScreen::HangUp() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

EmulatedCell PtyScreen::Cell(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
  return {cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]),
          ColourNumber(cell.fg, true),
          ColourNumber(cell.bg, false),
          cell.attrs.bold != 0,
          cell.attrs.underline != 0,
          cell.attrs.reverse != 0,
          cell.attrs.blink != 0};
}

// Blanks at the row's end are kept, and a text that wraps onto the next row is not found by RowOf.
std::string PtyScreen::RowText(int row) const {
  std::string text;
  for (int c = 0; c < columns_; ++c) AppendUtf8(text, Cell(row, c).character);
  return text;
}

std::vector<std::string> PtyScreen::RowTexts() const {
  std::vector<std::string> rows;
  for (int r = 0; r < rows_; ++r) rows.push_back(RowText(r));
  return rows;
}

std::string PtyScreen::ScreenText() const {
  std::string all;
  for (int r = 0; r < rows_; ++r) all += RowText(r) + "\n";
  return all;
}

int PtyScreen::RowOf(const std::string& text) const {
  for (int r = 0; r < rows_; ++r) {
    if (RowText(r).find(text) != std::string::npos) return r;
  }
  return -1;
}

int PtyScreen::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.row;
}

int PtyScreen::CursorColumn() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.col;
}

termios PtyScreen::Modes() const {
  termios modes{};
  tcgetattr(master_, &modes);
  return modes;
}

// The bytes depend on the cursor key mode the program has set, so the emulator is asked. Its
// answer comes through OnOutput into Type, which stores it while capturing_ is set instead of
// sending it.
std::string PtyScreen::UpKeyBytes() {
  capturing_ = true;
  captured_.clear();
  vterm_keyboard_key(vterm_, VTERM_KEY_UP, VTERM_MOD_NONE);
  capturing_ = false;
  return captured_;
}

void PtyScreen::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vterm_, rows, columns);
  SetWindowSize(rows, columns);
}

// Changes only the size the program is told, while the emulator keeps its own; Resize changes
// both. Before Start the size is just remembered, and openpty then uses it.
void PtyScreen::SetWindowSize(int rows, int columns) {
  windowRows_ = rows;
  windowColumns_ = columns;
  if (master_ < 0) return;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

}  // namespace orvane::test
