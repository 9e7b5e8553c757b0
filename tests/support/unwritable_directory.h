// A directory in which nobody, root included, can make files for as long as
// the object lives: its write bits taken away and, where the user passes
// over those, the file system's immutable flag set. Both are put back when
// the object goes.
#pragma once

#include <filesystem>

namespace orvane::test {

class UnwritableDirectory {
 public:
  explicit UnwritableDirectory(const std::filesystem::path& dir);
  ~UnwritableDirectory();
  UnwritableDirectory(const UnwritableDirectory&) = delete;
  UnwritableDirectory& operator=(const UnwritableDirectory&) = delete;

  // Whether a file can be made there all the same (a file system without
  // the flag, as root): a test that needs the directory shut then skips.
  bool Writable() const;

 private:
  std::filesystem::path dir_;
  bool immutable_ = false;
};

}  // namespace orvane::test
