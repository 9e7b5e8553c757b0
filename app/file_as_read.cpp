/*
 * Holds one record, the name and stamp of the file last noted, and compares it with a fresh stamp
 * when a name is asked about.
 */
#include "app/file_as_read.h"

#include <cstring>

#include "runtime/dos/dos.h"

namespace orvane {
namespace {

constexpr int kNameSize = 128;  // more than any name the prompts take

struct FileAsReadState {
  bool known = false;
  char name[kNameSize] = {};
  DosFileStamp stamp = {};
};
FileAsReadState state;

bool SameFile(const DosFileStamp& a, const DosFileStamp& b) {
  return a.device == b.device && a.file == b.file;
}

void Remember(const char* name, const DosFileStamp& stamp) {
  state.known = true;
  std::strncpy(state.name, name, kNameSize - 1);
  state.name[kNameSize - 1] = '\0';
  state.stamp = stamp;
}

}  // namespace

void NoteFileRead(int16_t handle, const char* name) {
  DosFileStamp stamp;
  if (DosGetFileStamp(handle, &stamp) != 0) {
    // Keeping the old record would compare this text with an earlier file.
    ForgetFileRead();
    return;
  }
  Remember(name, stamp);
}

void ForgetFileRead() {
  state = FileAsReadState{};
}

bool ChangedSinceRead(const char* name) {
  if (!state.known) return false;
  DosFileStamp now;
  // A name that gives no stamp, such as a deleted file's, counts as unchanged.
  if (DosGetNameStamp(name, &now) != 0) return false;
  if (SameFile(now, state.stamp)) {
    return now.size != state.stamp.size || now.changedSeconds != state.stamp.changedSeconds ||
           now.changedNanoseconds != state.stamp.changedNanoseconds;
  }
  // Another file where the one read was: it has been replaced.
  DosFileStamp atReadName;
  // The name read from must now reach that same new file; asking about some unrelated existing
  // file gives false.
  return DosGetNameStamp(state.name, &atReadName) == 0 && SameFile(atReadName, now);
}

void ResetFileAsReadForTests() {
  ForgetFileRead();
}

}  // namespace orvane
