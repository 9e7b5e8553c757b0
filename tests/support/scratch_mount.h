// A file system of a test's own: a tmpfs (or ramfs) mounted on a scratch directory,
// for a target on another file system, a disk that is full or a directory
// that is read-only even for root. The mount lies in a mount namespace
// private to the test process, so that it ends with the process however
// the test ends. Mounting needs the right to (root, as a rule); where it is
// missing, Path() is empty and Why() says why.
#pragma once

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace orvane::test {

class ScratchMount {
 public:
  // options as mount(8) takes them for tmpfs: "size=4k", "ro"; type another
  // file system that needs no device ("ramfs": one without fallocate).
  explicit ScratchMount(const std::string& options = "", const char* type = "tmpfs");
  ~ScratchMount();
  ScratchMount(const ScratchMount&) = delete;
  ScratchMount& operator=(const ScratchMount&) = delete;

  const std::filesystem::path& Path() const { return mounted_ ? dir_.Path() : none_; }
  const std::string& Why() const { return why_; }

 private:
  TempDir dir_{"mount"};
  std::filesystem::path none_;
  std::string why_;
  bool mounted_ = false;
};

}  // namespace orvane::test
