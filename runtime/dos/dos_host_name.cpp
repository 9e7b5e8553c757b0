// The host's own path for a DOS name, for the host services that work
// beside the DOS calls (a rescue file goes beside the file it saves).
#include <cstring>

#include "runtime/dos/dos.h"
#include "runtime/dos/dos_internal.h"

namespace orvane {

int16_t DosHostName(const char* name, char* path, int size) {
  HostName host;
  if (int code = ResolveDosName(name, &host)) return static_cast<int16_t>(code);
  if (host.length >= size) return DosErrorPathNotFound;
  std::memcpy(path, host.path, static_cast<std::size_t>(host.length) + 1);
  return 0;
}

}  // namespace orvane
