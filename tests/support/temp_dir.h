// Scratch directories for tests. Every one lies inside a single root per
// run of a test program, $TMPDIR/orvane-test-XXXXXX (/tmp without TMPDIR).
// The first process that needs the root makes it and hands its path to the
// processes it starts (death-test children, probes, the program under test)
// in ORVANE_TEST_ROOT, so that what they make lands inside it; the maker
// removes the root when it ends, with whatever a child that died left there.
#pragma once

#include <filesystem>
#include <string>

namespace orvane::test {

// The run's root, made on first use; empty when it cannot be made.
std::filesystem::path ScratchRoot();

// Removes a tree whatever its permission bits: directories a test made
// unreadable or unwritable are opened up first.
void RemoveTree(const std::filesystem::path& path);

// A fresh directory, prefix-XXXXXX, in the scratch root or in the parent
// given (a second file system, say), removed with its contents when the
// object goes. Path() is empty when it could not be made.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "dir", const std::filesystem::path& parent = {});
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  operator const std::filesystem::path&() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace orvane::test
