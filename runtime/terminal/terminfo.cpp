// The terminfo library: setupterm, tigetstr, tigetnum, tigetflag and tiparm.
#include "runtime/terminal/terminfo.h"

#include <term.h>

namespace orvane {
namespace {

bool Usable(const char* s) {
  return s != nullptr && s != reinterpret_cast<const char*>(-1);
}

struct TerminfoState {
  bool loaded = false;
};
TerminfoState terminfo;

}  // namespace

bool LoadTerminfo(int fd, const char* type) {
  UnloadTerminfo();
  int error = 0;
  terminfo.loaded = setupterm(type, fd, &error) == 0;
  return terminfo.loaded;
}

void UnloadTerminfo() {
  if (!terminfo.loaded) return;
  del_curterm(cur_term);
  terminfo.loaded = false;
}

const char* TerminfoString(const char* name) {
  if (!terminfo.loaded) return nullptr;
  const char* s = tigetstr(name);
  return Usable(s) ? s : nullptr;
}

int TerminfoNumber(const char* name) {
  if (!terminfo.loaded) return -1;
  const int n = tigetnum(name);
  return n >= 0 ? n : -1;
}

bool TerminfoFlag(const char* name) {
  return terminfo.loaded && tigetflag(name) > 0;
}

const char* TerminfoWithParameters(const char* name, int a, int b) {
  const char* s = TerminfoString(name);
  if (s == nullptr) return nullptr;
  const char* filled = tiparm(s, a, b);
  return Usable(filled) ? filled : nullptr;
}

}  // namespace orvane
