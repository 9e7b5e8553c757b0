/*
 * Opened records the name behind each handle, and Before uses it to match a call to a listed
 * fault. The hook is set by InjectDosFault, so a file opened before the first injection is never
 * hit.
 */
#include "dos_faults.h"

#include <map>
#include <vector>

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
    // The count drops only when call and file match: with skip 2, two calls pass, the third fails
    // and leaves -1, so later ones pass.
    if (f.call == call && f.file == it->second && f.skip-- == 0) return &f;
  }
  return nullptr;
}

DosFaultAction Before(DosCall call, const char*, int16_t handle) {
  const DosFault* f = Hits(handle, call);
  // Erased after Hits, which needs the name, and even when the close is to fail.
  if (call == DosCall::Close) faults.files.erase(handle);
  if (f == nullptr) return {};
  if (f->result < 0) return {DosFaultAction::Fail, f->error, 0};
  if (call == DosCall::Write) return {DosFaultAction::Short, 0, f->result};
  if (call == DosCall::Seek) return {DosFaultAction::Position, 0, f->result};
  return {DosFaultAction::Fail, f->error, 0};
}

void Opened(const char* name, int16_t handle) {
  faults.files[handle] = name;
}

const DosFaultHook kHook = {Before, Opened};

}  // namespace

void InjectDosFault(const DosFault& fault) {
  faults.list.push_back(fault);
  SetDosFaultHook(&kHook);
}

void ClearDosFaults() {
  SetDosFaultHook(nullptr);
  faults = FaultState{};
}

}  // namespace orvane::test
