#include "support/xterm_keys.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orvane::test {
namespace {

const XtermKey kKeys[] = {
    {"Esc", "\x1b"},
    {"Enter", "\r"},
    {"Tab", "\t"},
    {"Backspace", "\x7f"},
    {"Ctrl-H", "\x08"},
    {"Alt-X", "\x1bx"},
    {"F1", "\x1bOP"},
    {"F2", "\x1bOQ"},
    {"F3", "\x1bOR"},
    {"F4", "\x1bOS"},
    {"F5", "\x1b[15~"},
    {"F10", "\x1b[21~"},
    {"Shift-Tab", "\x1b[Z"},
    {"Ins", "\x1b[2~"},
    {"Del", "\x1b[3~"},
    {"Up", "\x1bOA"},
    {"Down", "\x1bOB"},
    {"Left", "\x1bOD"},
    {"Right", "\x1bOC"},
    {"Home", "\x1bOH"},
    {"End", "\x1bOF"},
    {"PgUp", "\x1b[5~"},
    {"PgDn", "\x1b[6~"},
    {"Ctrl-Home", "\x1b[1;5H"},
    {"Ctrl-End", "\x1b[1;5F"},
    {"Ctrl-Left", "\x1b[1;5D"},
    {"Ctrl-Right", "\x1b[1;5C"},
};

}  // namespace

std::span<const XtermKey> XtermKeys() {
  return kKeys;
}

std::string Xterm(std::string_view name) {
  for (const XtermKey& key : kKeys) {
    if (name == key.name) return key.bytes;
  }
  ADD_FAILURE() << "no xterm key named " << name;
  std::abort();
}

}  // namespace orvane::test
