// Writing the unsaved text away when the program must end. Everything the
// rescue needs then (the file's name, the directories to try, the lines to
// say) is prepared beforehand, so that the rescue itself reads memory and
// makes only calls that are safe in a signal handler: a crash runs it too.
#include "runtime/files/rescue.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/files/file_encoding.h"

namespace orvane {
namespace {

constexpr const char* kNewTextName = "orvane.save";
constexpr const char* kSuffix = ".save";
constexpr int kMostNumbers = 999;  // .save.1 to .save.999 after .save itself
constexpr int kPlaceCount = 3;     // the target's directory, the current one, $HOME
constexpr int kLineSize = 256;
// The most bytes one character of the text takes in the file: three for a
// CP437 character in UTF-8, two for a CR LF line end.
constexpr int kMostFileBytesPerCharacter = 3;
constexpr int kChunkSize = 4096;
constexpr int kPieceCharacters = kChunkSize / kMostFileBytesPerCharacter;

constexpr const char* kFixedLines[2] = {
    "Your unsaved text was written to %s",
    "Your unsaved text could not be written to a rescue file.",
};

enum Progress : int { Idle, Writing, Written, NotWritten };

struct RescueState {
  std::atomic<const RescueSource*> source{nullptr};
  char name[NAME_MAX + 1];
  char places[kPlaceCount][PATH_MAX];
  int placeCount;
  char lines[2][kLineSize];
  volatile sig_atomic_t progress;
  char path[PATH_MAX];  // the rescue file, once written
  char line[kLineSize + PATH_MAX + 2];
  uint8_t chunk[kChunkSize];  // file bytes on their way out

  RescueState() { Reset(); }
  void Reset() {
    source.store(nullptr);
    std::strcpy(name, kNewTextName);
    std::strcpy(places[0], ".");
    placeCount = 1;
    for (int i = 0; i < 2; ++i) std::strcpy(lines[i], kFixedLines[i]);
    progress = Idle;
    path[0] = line[0] = '\0';
  }
};
RescueState rescue;

static_assert(std::atomic<const RescueSource*>::is_always_lock_free,
              "a signal handler reads the source");

bool CopyInto(char* field, std::size_t size, const char* text) {
  std::size_t length = std::strlen(text);
  if (length >= size) return false;
  std::memcpy(field, text, length + 1);
  return true;
}

void AddPlace(const char* directory) {
  if (directory == nullptr || *directory == '\0' || rescue.placeCount == kPlaceCount) return;
  for (int i = 0; i < rescue.placeCount; ++i) {
    if (std::strcmp(rescue.places[i], directory) == 0) return;
  }
  if (CopyInto(rescue.places[rescue.placeCount], PATH_MAX, directory)) ++rescue.placeCount;
}

// The directory that holds hostPath, as an absolute path when it can be had,
// so that the line said at the end names it whatever the current directory.
void DirectoryOf(const char* hostPath, const char* current, char* directory) {
  char part[PATH_MAX];
  const char* slash = std::strrchr(hostPath, '/');
  if (slash == nullptr) {
    std::strcpy(part, ".");
  } else {
    std::size_t length = slash == hostPath ? 1 : static_cast<std::size_t>(slash - hostPath);
    std::memcpy(part, hostPath, length);
    part[length] = '\0';
  }
  if (realpath(part, directory) != nullptr) return;
  if (part[0] == '/' ||
      std::snprintf(directory, PATH_MAX, "%s/%s", current, part) >= static_cast<int>(PATH_MAX)) {
    std::strcpy(directory, part);
  }
}

// --- The file's bytes --------------------------------------------------------

bool WriteAll(int fd, const uint8_t* bytes, int count) {
  while (count > 0) {
    ssize_t put = write(fd, bytes, static_cast<std::size_t>(count));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    count -= static_cast<int>(put);
  }
  return true;
}

// Writes the text as a save would, through the save's own conversion, in
// pieces that fit the chunk: the mark first (a text without characters
// still has it), then each piece without it.
bool WriteText(int fd, const RescueText& text) {
  TextEncoding encoding = CurrentTextEncoding();
  auto* out = reinterpret_cast<char*>(rescue.chunk);
  const int room = static_cast<int>(sizeof rescue.chunk);
  int mark = EncodeText(nullptr, 0, encoding, out, room);
  if (!WriteAll(fd, rescue.chunk, mark)) return false;
  encoding.byteOrderMark = false;
  for (int r = 0; r < 2; ++r) {
    const auto* run = reinterpret_cast<const char*>(text.runs[r]);
    for (int done = 0; done < text.lengths[r];) {
      int count =
          text.lengths[r] - done < kPieceCharacters ? text.lengths[r] - done : kPieceCharacters;
      int n = EncodeText(run + done, count, encoding, out, room);
      if (!WriteAll(fd, rescue.chunk, n)) return false;
      done += count;
    }
  }
  return true;
}

// A file system that cannot commit (EINVAL) has nothing more to do.
bool Commit(int fd) {
  return fsync(fd) == 0 || errno == EINVAL;
}

// --- Names -------------------------------------------------------------------

// Copies text to at, short of end; null when it does not fit (or at is null).
char* Append(char* at, char* end, const char* text) {
  while (at != nullptr && *text != '\0') {
    if (at == end) return nullptr;
    *at++ = *text++;
  }
  return at;
}

// place/name, or place/name.number for a number above 0; false when it
// does not fit.
bool BuildPath(const char* place, int number) {
  char* at = rescue.path;
  char* end = rescue.path + sizeof rescue.path - 1;
  at = Append(at, end, place);
  if (at != nullptr && at != rescue.path && at[-1] != '/') at = Append(at, end, "/");
  at = Append(at, end, rescue.name);
  if (number > 0) {
    char reversed[12];
    int n = 0;
    for (int left = number; left > 0; left /= 10)
      reversed[n++] = static_cast<char>('0' + left % 10);
    char digits[14] = ".";
    for (int i = 1; n > 0; ++i) digits[i] = reversed[--n];
    at = Append(at, end, digits);
  }
  if (at == nullptr) return false;
  *at = '\0';
  return true;
}

// Writes the text to the first name free in place; false when the place
// cannot take it, nothing of it left there.
bool TryPlace(const char* place, const RescueText& text) {
  for (int number = 0; number <= kMostNumbers; ++number) {
    if (!BuildPath(place, number)) return false;
    int fd;
    do {
      fd = open(rescue.path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return false;
    // The umask may take bits away; the file is the user's alone either way.
    bool written = fchmod(fd, 0600) == 0 && WriteText(fd, text) && Commit(fd);
    written = close(fd) == 0 && written;
    if (!written) {
      unlink(rescue.path);
      return false;
    }
    int directory = open(place, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
      fsync(directory);
      close(directory);
    }
    return true;
  }
  return false;
}

// Fills the line: the written format with the path in place of its %s, or
// the other text; CR LF after it.
void MakeLine(bool written) {
  char* end = rescue.line + sizeof rescue.line - 3;  // room for CR LF and the zero
  char* at = rescue.line;
  for (const char* p = rescue.lines[written ? 0 : 1]; *p != '\0' && at != nullptr; ++p) {
    if (written && p[0] == '%' && p[1] == 's') {
      at = Append(at, end, rescue.path);
      ++p;
    } else {
      const char one[2] = {*p, '\0'};
      at = Append(at, end, one);
    }
  }
  if (at == nullptr) at = end;  // cut short
  std::strcpy(at, "\r\n");
}

// A line fits when it says something and holds exactly the directives its
// outcome fills; a library that cannot give its text gives an empty one.
bool LineFits(RescueOutcome outcome, const char* text) {
  if (*text == '\0') return false;
  int paths = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != '%') continue;
    if (p[1] != 's') return false;
    ++paths;
    ++p;
  }
  return paths == (outcome == RescueOutcome::Written ? 1 : 0) &&
         std::strlen(text) < static_cast<std::size_t>(kLineSize);
}

}  // namespace

const RescueSource* SetRescueSource(const RescueSource* source) {
  return rescue.source.exchange(source);
}

void SetRescueTarget(const char* hostPath) {
  char cwd[PATH_MAX];
  const char* current = getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
  rescue.placeCount = 0;
  std::strcpy(rescue.name, kNewTextName);
  if (hostPath != nullptr && *hostPath != '\0' && std::strlen(hostPath) < PATH_MAX) {
    const char* host = hostPath;
    const char* slash = std::strrchr(host, '/');
    const char* leaf = slash != nullptr ? slash + 1 : host;
    if (*leaf != '\0' && std::strlen(leaf) + std::strlen(kSuffix) < sizeof rescue.name) {
      std::strcpy(rescue.name, leaf);
      std::strcat(rescue.name, kSuffix);
    }
    char directory[PATH_MAX];
    DirectoryOf(host, current, directory);
    AddPlace(directory);
  }
  AddPlace(current);
  AddPlace(std::getenv("HOME"));
}

void SetRescueLine(RescueOutcome outcome, const char* text) {
  if (text == nullptr || !LineFits(outcome, text)) return;
  std::strcpy(rescue.lines[outcome == RescueOutcome::Written ? 0 : 1], text);
}

bool RescueUnsavedText() {
  if (rescue.progress != Idle) return true;
  const RescueSource* source = rescue.source.load();
  if (source == nullptr || source->unsaved == nullptr) return false;
  // From here a fault is a fault during the rescue (see RescueLine).
  rescue.progress = Writing;
  RescueText text{};
  if (!source->unsaved(source->owner, &text)) {
    rescue.progress = Idle;
    return false;
  }
  for (int r = 0; r < 2; ++r) {
    if (text.runs[r] == nullptr || text.lengths[r] < 0) text.lengths[r] = 0;
  }
  for (int i = 0; i < rescue.placeCount; ++i) {
    if (TryPlace(rescue.places[i], text)) {
      rescue.progress = Written;
      return true;
    }
  }
  rescue.path[0] = '\0';
  rescue.progress = NotWritten;
  return true;
}

const char* RescueLine() {
  if (rescue.progress == Idle) return nullptr;
  MakeLine(rescue.progress == Written);
  return rescue.line;
}

const char* RescueFilePath() {
  return rescue.progress == Written ? rescue.path : nullptr;
}

void ResetRescueForTests() {
  rescue.Reset();
}

}  // namespace orvane
