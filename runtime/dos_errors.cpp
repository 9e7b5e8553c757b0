// How the DOS calls fail: the error of the last failed call, and host errors
// (errno) turned into DOS error codes.
#include <cerrno>

#include "runtime/dos.h"
#include "runtime/dos_internal.h"

namespace orvane {
namespace {

struct ErrorState {
  uint8_t lastError = 0;
};
ErrorState errors;

}  // namespace

int16_t FailDos(int code) {
  errors.lastError = static_cast<uint8_t>(code);
  return -1;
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
