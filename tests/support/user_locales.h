// The locale a test's user has: the environment's locale variables, cleared
// for the test and put back after it, and named locales made loadable, those
// the host lacks generated with localedef into a private directory that
// LOCPATH names.
#pragma once

#include <locale.h>
#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace orvane::test {

class UserLocales {
 public:
  UserLocales() {
    for (const char* name : kVariables) {
      const char* value = getenv(name);
      saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  ~UserLocales() {
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) {
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kVariables[i]);
      }
    }
  }
  UserLocales(const UserLocales&) = delete;
  UserLocales& operator=(const UserLocales&) = delete;

  // Sets one of the locale variables, or unsets it for null.
  void Set(const char* variable, const char* value) {
    if (value != nullptr) {
      setenv(variable, value, 1);
    } else {
      unsetenv(variable);
    }
  }

  // Makes every named locale ("de_DE.UTF-8") loadable; "" when they are,
  // else the reason they cannot be had, for the test to skip with. With
  // LOCPATH set the C library no longer reads the host's locale archive, so
  // either the host has them all or all are generated.
  std::string Provide(std::initializer_list<const char*> names) {
    bool all = true;
    for (const char* name : names) all = all && Loads(name);
    if (all) return "";
    directory_.emplace("locales");
    if (directory_->Path().empty()) return "no private directory for generated locales";
    const std::string directory = directory_->Path();
    for (const char* name : names) {
      std::string locale = name;
      size_t dot = locale.find('.');
      if (dot == std::string::npos) return std::string("no character set in ") + name;
      std::string command = "localedef -i " + locale.substr(0, dot) + " -f " +
                            locale.substr(dot + 1) + " " + directory + "/" + locale +
                            " >/dev/null 2>&1";
      // localedef exits 1 for warnings alone; whether the locale loads decides.
      if (std::system(command.c_str()) == -1) return "cannot run localedef";
    }
    setenv("LOCPATH", directory.c_str(), 1);
    for (const char* name : names) {
      if (!Loads(name)) {
        return std::string(name) +
               " is neither installed nor can be generated (localedef and the "
               "locales package's sources are needed)";
      }
    }
    return "";
  }

 private:
  static constexpr const char* kVariables[] = {"LC_ALL",     "LANG",        "LC_TIME",
                                               "LC_NUMERIC", "LC_MONETARY", "LOCPATH"};

  static bool Loads(const char* name) {
    locale_t locale = newlocale(LC_ALL_MASK, name, nullptr);
    if (locale == nullptr) return false;
    freelocale(locale);
    return true;
  }

  std::vector<std::optional<std::string>> saved_;
  std::optional<TempDir> directory_;  // the generated locales, inside the scratch root
};

}  // namespace orvane::test
