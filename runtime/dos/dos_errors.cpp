// How the DOS calls fail: the error of the last failed call, host errors
// (errno) turned into DOS error codes, and the hook through which a test
// makes a call fail on demand.
#include <cerrno>

#include "runtime/dos/dos.h"
#include "runtime/dos/dos_internal.h"

namespace orvane {
namespace {

struct ErrorState {
  uint8_t lastError = 0;
  const DosFaultHook* hook = nullptr;
};
ErrorState errors;

}  // namespace

int16_t FailDos(int code) {
  errors.lastError = static_cast<uint8_t>(code);
  return -1;
}

DosFaultAction AskDosFaultHook(DosCall call, const char* name, int16_t handle) {
  if (errors.hook == nullptr || errors.hook->before == nullptr) return {};
  return errors.hook->before(call, name, handle);
}

void TellDosFaultHookOpened(const char* name, int16_t handle) {
  if (errors.hook != nullptr && errors.hook->opened != nullptr) errors.hook->opened(name, handle);
}

void SetDosFaultHook(const DosFaultHook* hook) {
  errors.hook = hook;
}

uint8_t DosErrorFromErrno(int hostError) {
  switch (hostError) {
    case ENOENT:
      return DosErrorFileNotFound;
    case ENOTDIR:
      return DosErrorPathNotFound;
    case EMFILE:
    case ENFILE:
      return DosErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
      return DosErrorAccessDenied;
    case EBADF:
      return DosErrorInvalidHandle;
    case EXDEV:
      return DosErrorNotSameDevice;
    default:
      return DosErrorGeneralFailure;
  }
}

uint8_t LastDosError() {
  return errors.lastError;
}
void SetLastDosError(uint8_t code) {
  errors.lastError = code;
}

}  // namespace orvane
