#include "support/temp_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace orvane::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRootVariable = "ORVANE_TEST_ROOT";

// The root as this process knows it; only the process that made it (not a
// forked child, which inherits this object) removes it at exit.
struct Root {
  fs::path path;
  pid_t maker = 0;
  ~Root() {
    if (maker == getpid()) RemoveTree(path);
  }
};

Root& TheRoot() {
  static Root root;
  return root;
}

void OpenUp(const fs::path& directory) {
  std::error_code ignored;
  fs::permissions(directory, fs::perms::owner_all, fs::perm_options::add, ignored);
  std::error_code error;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    if (it->symlink_status(ignored).type() == fs::file_type::directory) OpenUp(it->path());
  }
}

}  // namespace

fs::path ScratchRoot() {
  Root& root = TheRoot();
  if (!root.path.empty()) return root.path;
  // A root handed down by the process that started this one.
  const char* handed = std::getenv(kRootVariable);
  std::error_code error;
  if (handed != nullptr && handed[0] != '\0' && fs::is_directory(handed, error)) {
    root.path = handed;
    return root.path;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/orvane-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return {};
  root.path = pattern;
  root.maker = getpid();
  setenv(kRootVariable, pattern.c_str(), 1);
  return root.path;
}

void RemoveTree(const fs::path& path) {
  if (path.empty()) return;
  std::error_code error;
  fs::remove_all(path, error);
  if (!error) return;
  if (fs::symlink_status(path, error).type() == fs::file_type::directory) OpenUp(path);
  fs::remove_all(path, error);
}

TempDir::TempDir(const std::string& prefix, const fs::path& parent) {
  const fs::path base = parent.empty() ? ScratchRoot() : parent;
  std::string pattern = (base / (prefix + "-XXXXXX")).string();
  if (!base.empty() && mkdtemp(pattern.data()) != nullptr) {
    path_ = pattern;
  } else if (parent.empty()) {
    // A test that needs it fails on the empty path; say why.
    std::fprintf(stderr, "no scratch directory %s in %s: %s\n", pattern.c_str(),
                 base.empty() ? "$TMPDIR" : "the root", std::strerror(errno));
  }
}

TempDir::~TempDir() {
  RemoveTree(path_);
}

}  // namespace orvane::test
