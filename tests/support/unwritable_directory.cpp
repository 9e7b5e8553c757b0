/*
 * Shuts a directory with its mode bits first and falls back on the immutable flag only if a trial
 * file can still be made, remembering whether the flag was set so that the destructor clears only
 * its own.
 */
#include "support/unwritable_directory.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::test {
namespace {

// Sets or clears the immutable flag; false when the file system refuses.
bool SetImmutable(const std::filesystem::path& dir, bool on) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    // Changes one bit of the flags just read, so the directory's other attributes survive.
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return done;
}

}  // namespace

UnwritableDirectory::UnwritableDirectory(const std::filesystem::path& dir) : dir_(dir) {
  chmod(dir.c_str(), 0555);
  if (Writable()) immutable_ = SetImmutable(dir, true);
}

UnwritableDirectory::~UnwritableDirectory() {
  // The flag goes first, because an immutable directory refuses the chmod.
  if (immutable_) SetImmutable(dir_, false);
  chmod(dir_.c_str(), 0755);
}

bool UnwritableDirectory::Writable() const {
  const std::filesystem::path probe = dir_ / "probe";
  int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

}  // namespace orvane::test
