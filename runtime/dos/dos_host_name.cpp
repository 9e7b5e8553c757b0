// The host's own path for a DOS name, for the host services that work
// beside the DOS calls (a rescue file goes beside the file it saves), and
// the one host path that a DOS name may stand for: the file named on the
// command line, which no DOS name may be able to spell.
#include <sys/stat.h>

#include <cstring>

#include "runtime/dos/dos.h"
#include "runtime/dos/dos_internal.h"

namespace orvane {
namespace {

struct NamedHostPath {
  char name[DosPathSize] = {};  // empty: none
  char path[DosPathSize] = {};
};
NamedHostPath named;

// A byte a DOS name can show and that the layer takes as itself: no drive,
// wildcard, backslash or control character.
bool PlainDosByte(char c) {
  auto byte = static_cast<uint8_t>(c);
  return byte >= 0x20 && byte != 0x7F && std::strchr(":*?\\", c) == nullptr;
}

// The host text's DOS form in upper case, when it has one of plain bytes
// that fits in size; false otherwise.
bool SpellAsDosName(const char* host, char* name, int size) {
  char dos[DosPathSize];
  const int length = HostToDosName(host, static_cast<int>(std::strlen(host)), dos, sizeof dos);
  if (length <= 0 || length >= size) return false;
  for (int i = 0; i < length; ++i) {
    if (!PlainDosByte(dos[i])) return false;
    name[i] = DosUpper(dos[i]);
  }
  name[length] = '\0';
  return true;
}

// The leaf character by character, '_' for each that has no plain DOS
// form, as much as fits.
void SpellLeafAsBestCan(const char* leaf, char* name, int size) {
  int n = 0;
  const int length = static_cast<int>(std::strlen(leaf));
  for (int at = 0; at < length && n < size - 1;) {
    // One character: an ASCII byte, or a UTF-8 sequence under utf-8.
    int used = 1;
    if (DosNamesInUtf8() && static_cast<uint8_t>(leaf[at]) >= 0x80) {
      while (at + used < length && (static_cast<uint8_t>(leaf[at + used]) & 0xC0) == 0x80) ++used;
    }
    char dos = '_';
    if (HostToDosName(leaf + at, used, &dos, 1) != 1 || !PlainDosByte(dos)) dos = '_';
    name[n++] = DosUpper(dos);
    at += used;
  }
  name[n] = '\0';
}

}  // namespace

int16_t DosHostName(const char* name, char* path, int size) {
  HostName host;
  if (int code = ResolveDosName(name, &host)) return static_cast<int16_t>(code);
  if (host.length >= size) return DosErrorPathNotFound;
  std::memcpy(path, host.path, static_cast<std::size_t>(host.length) + 1);
  return 0;
}

int16_t DosNameHostPath(const char* hostPath, char* name, int size) {
  ForgetNamedHostPath();
  if (size > 0) name[0] = '\0';
  if (hostPath == nullptr || *hostPath == '\0' || size <= 1) return 0;
  if (std::strlen(hostPath) >= sizeof named.path) return DosErrorPathNotFound;
  const char* slash = std::strrchr(hostPath, '/');
  const char* leaf = slash != nullptr ? slash + 1 : hostPath;
  if (!SpellAsDosName(hostPath, name, size) && !SpellAsDosName(leaf, name, size)) {
    SpellLeafAsBestCan(leaf, name, size);
  }
  if (std::strlen(name) >= sizeof named.name) return DosErrorPathNotFound;
  std::strcpy(named.name, name);
  std::strcpy(named.path, hostPath);
  return 0;
}

bool ResolveNamedHostPath(const char* name, HostName* host) {
  if (named.name[0] == '\0' || name == nullptr || std::strcmp(name, named.name) != 0) return false;
  const int length = static_cast<int>(std::strlen(named.path));
  std::memcpy(host->path, named.path, static_cast<std::size_t>(length) + 1);
  host->length = length;
  const char* slash = std::strrchr(named.path, '/');
  host->leafStart = slash != nullptr ? static_cast<int>(slash - named.path) + 1 : 0;
  struct stat info;
  host->leafExists = host->leafStart < length && lstat(named.path, &info) == 0;
  return true;
}

void ForgetNamedHostPath() {
  named = NamedHostPath{};
}

}  // namespace orvane
