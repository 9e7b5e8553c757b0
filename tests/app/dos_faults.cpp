#include "dos_faults.h"

#include <map>
#include <vector>

#include "runtime/dos.h"

namespace orvane::test {
namespace {

struct FaultState {
  std::vector<DosFault> list;
  std::map<int16_t, std::string> files;  // open handles and the names they were opened on
};
FaultState faults;

// The fault that this call on handle is to give, or null.
const DosFault* Hits(int16_t handle, DosCall call) {
  auto it = faults.files.find(handle);
  if (it == faults.files.end()) return nullptr;
  for (DosFault& f : faults.list) {
    if (f.call == call && f.file == it->second && f.skip-- == 0) return &f;
  }
  return nullptr;
}

}  // namespace

void InjectDosFault(const DosFault& fault) {
  faults.list.push_back(fault);
}
void ClearDosFaults() {
  faults.list.clear();
}

}  // namespace orvane::test

using orvane::test::DosCall;
using orvane::test::DosFault;
using orvane::test::faults;
using orvane::test::Hits;

// The program's references to the DOS calls lead here (the test is linked
// with --wrap), and these lead on to the real calls.
extern "C" {
int16_t __real__ZN6orvane7DosOpenEPKcs(const char* name, int16_t accessMode);
int16_t __real__ZN6orvane9DosCreateEPKcs(const char* name, int16_t attributes);
int16_t __real__ZN6orvane7DosReadEsPvt(int16_t handle, void* buffer, uint16_t count);
int16_t __real__ZN6orvane8DosWriteEsPKvt(int16_t handle, const void* buffer, uint16_t count);
int16_t __real__ZN6orvane8DosCloseEs(int16_t handle);
int32_t __real__ZN6orvane7DosSeekEsis(int16_t handle, int32_t offset, int16_t origin);

int16_t __wrap__ZN6orvane7DosOpenEPKcs(const char* name, int16_t accessMode) {
  int16_t handle = __real__ZN6orvane7DosOpenEPKcs(name, accessMode);
  if (handle >= 0) faults.files[handle] = name;
  return handle;
}
int16_t __wrap__ZN6orvane9DosCreateEPKcs(const char* name, int16_t attributes) {
  int16_t handle = __real__ZN6orvane9DosCreateEPKcs(name, attributes);
  if (handle >= 0) faults.files[handle] = name;
  return handle;
}
int16_t __wrap__ZN6orvane7DosReadEsPvt(int16_t handle, void* buffer, uint16_t count) {
  if (const DosFault* f = Hits(handle, DosCall::Read)) {
    orvane::SetLastDosError(f->error);
    return -1;
  }
  return __real__ZN6orvane7DosReadEsPvt(handle, buffer, count);
}
int16_t __wrap__ZN6orvane8DosWriteEsPKvt(int16_t handle, const void* buffer, uint16_t count) {
  if (const DosFault* f = Hits(handle, DosCall::Write)) {
    int16_t result = f->result;
    if (result < 0) {
      orvane::SetLastDosError(f->error);
      return -1;
    }
    return __real__ZN6orvane8DosWriteEsPKvt(handle, buffer,
                                            static_cast<uint16_t>(result < count ? result : count));
  }
  return __real__ZN6orvane8DosWriteEsPKvt(handle, buffer, count);
}
int16_t __wrap__ZN6orvane8DosCloseEs(int16_t handle) {
  const DosFault* f = Hits(handle, DosCall::Close);
  faults.files.erase(handle);
  int16_t result = __real__ZN6orvane8DosCloseEs(handle);  // the handle is given back all the same
  if (f == nullptr) return result;
  orvane::SetLastDosError(f->error);
  return -1;
}
int32_t __wrap__ZN6orvane7DosSeekEsis(int16_t handle, int32_t offset, int16_t origin) {
  if (const DosFault* f = Hits(handle, DosCall::Seek)) {
    if (f->result >= 0) return f->result;  // a position, the file unmoved
    orvane::SetLastDosError(f->error);
    return -1;
  }
  return __real__ZN6orvane7DosSeekEsis(handle, offset, origin);
}
}
