// The terminfo library: setupterm, tigetstr, tigetnum, tigetflag and tiparm.
#include "runtime/terminal/terminfo.h"

#include <term.h>

#include <cstdint>
#include <cstring>

#include "runtime/terminal/terminfo_parameters.h"

namespace orvane {
namespace {

bool Usable(const char* s) {
  return s != nullptr && s != reinterpret_cast<const char*>(-1);
}

// The description's capabilities by name, in a table filled once per load:
// the library's own look-up walks every name for each string asked, and
// builds a table of its own at the first number asked.
// The hash table holds entries' numbers (0 for none), so that emptying it
// for a load is cheap.
constexpr int kEntries = 2048;
constexpr int kSlots = 2 * kEntries;

enum class Kind : uint8_t { Flag, Number, String };

struct Slot {
  const char* name;
  Kind kind;
  const char* value;  // a string's
  int number;         // a flag's or a number's
};

struct TerminfoState {
  bool loaded = false;
  bool indexed = false;
  uint16_t slots[kSlots];
  Slot entries[kEntries + 1];  // [0]: the empty entry
  int entryCount = 0;
};
TerminfoState terminfo;

unsigned NameHash(const char* name) {
  unsigned h = 2166136261u;
  for (const char* p = name; *p != '\0'; ++p) h = (h ^ static_cast<uint8_t>(*p)) * 16777619u;
  return h;
}

// The slot that holds the entry of name and kind, or the empty slot where
// it would go.
unsigned SlotIndex(const char* name, Kind kind) {
  unsigned i = NameHash(name) % kSlots;
  while (terminfo.slots[i] != 0) {
    const Slot& entry = terminfo.entries[terminfo.slots[i]];
    if (entry.kind == kind && std::strcmp(entry.name, name) == 0) break;
    i = (i + 1) % kSlots;
  }
  return i;
}

// The entry of name and kind, or the empty entry.
const Slot& SlotOf(const char* name, Kind kind) {
  return terminfo.entries[terminfo.slots[SlotIndex(name, kind)]];
}

void Add(const Slot& entry) {
  const unsigned i = SlotIndex(entry.name, entry.kind);
  if (terminfo.slots[i] != 0) {
    terminfo.entries[terminfo.slots[i]] = entry;
    return;
  }
  terminfo.entries[++terminfo.entryCount] = entry;
  terminfo.slots[i] = static_cast<uint16_t>(terminfo.entryCount);
}

// Every capability the terminal has, under its name: the standard ones in
// the order of the library's tables of names, then the extended ones
// (kLFT5 ...), whose names are kept flags first, then numbers, then strings.
void IndexCapabilities() {
  std::memset(terminfo.slots, 0, sizeof terminfo.slots);
  terminfo.entryCount = 0;
  terminfo.indexed = false;
#if NCURSES_XNAMES
  const TERMTYPE* type = reinterpret_cast<const TERMTYPE*>(cur_term);
  const int flags = type->num_Booleans, numbers = type->num_Numbers, strings = type->num_Strings;
  const int standardFlags = flags - type->ext_Booleans;
  const int standardNumbers = numbers - type->ext_Numbers;
  const int standardStrings = strings - type->ext_Strings;
  if (standardFlags < 0 || standardNumbers < 0 || standardStrings < 0 ||
      flags + numbers + strings > kEntries) {
    return;
  }
  const int extendedNumbers = type->ext_Booleans;
  const int extendedStrings = type->ext_Booleans + type->ext_Numbers;
  for (int i = 0; i < flags; ++i) {
    if (type->Booleans[i] <= 0) continue;
    const char* name = i < standardFlags ? boolnames[i] : type->ext_Names[i - standardFlags];
    if (name != nullptr) Add({name, Kind::Flag, nullptr, 1});
  }
  for (int i = 0; i < numbers; ++i) {
    if (type->Numbers[i] < 0) continue;
    const char* name =
        i < standardNumbers ? numnames[i] : type->ext_Names[extendedNumbers + i - standardNumbers];
    if (name != nullptr) Add({name, Kind::Number, nullptr, type->Numbers[i]});
  }
  for (int i = 0; i < strings; ++i) {
    const char* value = type->Strings[i];
    if (!Usable(value)) continue;
    const char* name =
        i < standardStrings ? strnames[i] : type->ext_Names[extendedStrings + i - standardStrings];
    if (name != nullptr) Add({name, Kind::String, value, 0});
  }
  terminfo.indexed = true;
#endif
}

}  // namespace

bool LoadTerminfo(int fd, const char* type) {
  UnloadTerminfo();
  int error = 0;
  terminfo.loaded = setupterm(type, fd, &error) == 0;
  // A description the library refuses (a generic or hard-copy type) may
  // still have been made current: it is let go.
  if (!terminfo.loaded && cur_term != nullptr) del_curterm(cur_term);
  if (terminfo.loaded) IndexCapabilities();
  return terminfo.loaded;
}

void UnloadTerminfo() {
  if (!terminfo.loaded) return;
  del_curterm(cur_term);
  terminfo.loaded = false;
}

const char* TerminfoString(const char* name) {
  if (!terminfo.loaded) return nullptr;
  if (terminfo.indexed) return SlotOf(name, Kind::String).value;
  const char* s = tigetstr(name);
  return Usable(s) ? s : nullptr;
}

int TerminfoNumber(const char* name) {
  if (!terminfo.loaded) return -1;
  // The size is the library's to fit to the window and the environment
  // (LINES, COLUMNS), beyond what the table's 16-bit copy can hold.
  const bool size = std::strcmp(name, "lines") == 0 || std::strcmp(name, "cols") == 0;
  if (terminfo.indexed && !size) {
    const Slot& slot = SlotOf(name, Kind::Number);
    return slot.name != nullptr ? slot.number : -1;
  }
  const int n = tigetnum(name);
  return n >= 0 ? n : -1;
}

bool TerminfoFlag(const char* name) {
  if (!terminfo.loaded) return false;
  if (terminfo.indexed) return SlotOf(name, Kind::Flag).name != nullptr;
  return tigetflag(name) > 0;
}

const char* TerminfoWithParameters(const char* name, int a, int b) {
  const char* s = TerminfoString(name);
  if (s == nullptr) return nullptr;
  static char filled[512];
  if (FillTerminfoParameters(s, a, b, filled, sizeof filled) >= 0) return filled;
  const char* theirs = tiparm(s, a, b);
  return Usable(theirs) ? theirs : nullptr;
}

}  // namespace orvane
