/*
 * Mounts a file system on a scratch directory inside a mount namespace of the process's own. The
 * constructor enters that namespace first, then splits the options and mounts. A step that fails
 * sets why_ and leaves mounted_ false, so the destructor has nothing to unmount.
 */
#include "support/scratch_mount.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace orvane::test {
namespace {

// Once per process: mounts made from here on are seen by this process and
// its children only.
bool PrivateMounts(std::string* why) {
  static int error = [] {
    if (unshare(CLONE_NEWNS) != 0) return errno;
    // The new namespace can still share mount events with the one it was copied from; without this
    // step later mounts could show up there.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return errno;
    return 0;
  }();
  if (error != 0) *why = std::string("no mount namespace of its own: ") + std::strerror(error);
  return error == 0;
}

}  // namespace

ScratchMount::ScratchMount(const std::string& options, const char* type) {
  if (dir_.Path().empty()) {
    why_ = "no scratch directory to mount on";
    return;
  }
  if (!PrivateMounts(&why_)) return;
  unsigned long flags = 0;
  std::string data;
  // The mount call takes "ro" as a flag, not as text: "size=4k,ro" gives MS_RDONLY and the data
  // "size=4k".
  for (std::size_t start = 0; start <= options.size();) {
    std::size_t comma = options.find(',', start);
    if (comma == std::string::npos) comma = options.size();
    std::string option = options.substr(start, comma - start);
    if (option == "ro") {
      flags |= MS_RDONLY;
    } else if (!option.empty()) {
      data += (data.empty() ? "" : ",") + option;
    }
    start = comma + 1;
  }
  if (mount(type, dir_.Path().c_str(), type, flags, data.c_str()) != 0) {
    why_ = std::string("cannot mount a ") + type + ": " + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

ScratchMount::~ScratchMount() {
  if (mounted_) umount2(dir_.Path().c_str(), MNT_DETACH);
}

}  // namespace orvane::test
