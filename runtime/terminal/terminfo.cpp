// The terminfo library: setupterm, tigetstr, tigetnum, tigetflag and tiparm.
#include "runtime/terminal/terminfo.h"

#include <term.h>

#include <cstdint>
#include <cstring>

namespace orvane {
namespace {

bool Usable(const char* s) {
  return s != nullptr && s != reinterpret_cast<const char*>(-1);
}

// The description's strings by name, in a table filled once per load: the
// library's own look-up walks every name for each string asked.
constexpr int kSlots = 1024;

struct Slot {
  const char* name;
  const char* value;
};

struct TerminfoState {
  bool loaded = false;
  bool indexed = false;
  Slot slots[kSlots];
};
TerminfoState terminfo;

unsigned NameHash(const char* name) {
  unsigned h = 2166136261u;
  for (const char* p = name; *p != '\0'; ++p) h = (h ^ static_cast<uint8_t>(*p)) * 16777619u;
  return h;
}

Slot& SlotOf(const char* name) {
  unsigned i = NameHash(name) % kSlots;
  while (terminfo.slots[i].name != nullptr && std::strcmp(terminfo.slots[i].name, name) != 0) {
    i = (i + 1) % kSlots;
  }
  return terminfo.slots[i];
}

// Every string the terminal has, under its name: the standard ones in the
// order of the library's table of names, then the extended ones (kLFT5 ...)
// after the extended flags and numbers, as its in-core form keeps them.
void IndexStrings() {
  std::memset(terminfo.slots, 0, sizeof terminfo.slots);
  terminfo.indexed = false;
#if NCURSES_XNAMES
  const TERMTYPE* type = reinterpret_cast<const TERMTYPE*>(cur_term);
  const int extended = type->ext_Strings;
  const int standard = type->num_Strings - extended;
  if (standard < 0 || type->num_Strings >= kSlots / 2) return;
  for (int i = 0; i < type->num_Strings; ++i) {
    const char* value = type->Strings[i];
    if (!Usable(value)) continue;
    const char* name = i < standard
                           ? strnames[i]
                           : type->ext_Names[type->ext_Booleans + type->ext_Numbers + i - standard];
    if (name == nullptr) continue;
    Slot& slot = SlotOf(name);
    slot = {name, value};
  }
  terminfo.indexed = true;
#endif
}

}  // namespace

bool LoadTerminfo(int fd, const char* type) {
  UnloadTerminfo();
  int error = 0;
  terminfo.loaded = setupterm(type, fd, &error) == 0;
  if (terminfo.loaded) IndexStrings();
  return terminfo.loaded;
}

void UnloadTerminfo() {
  if (!terminfo.loaded) return;
  del_curterm(cur_term);
  terminfo.loaded = false;
}

const char* TerminfoString(const char* name) {
  if (!terminfo.loaded) return nullptr;
  if (terminfo.indexed) return SlotOf(name).value;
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
