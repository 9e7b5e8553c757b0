/*
 * Holds one fixed table of key names and byte sequences, which tests can either walk as a whole or
 * search by name.
 */
#include "support/xterm_keys.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orvane::test {
namespace {

// A literal ends at its first NUL when made into a string_view, so Ctrl-Space gives its length of
// 1. Alt-A and Alt-B are split in two because a and b are hex digits and would be read as part of
// the \x1b escape.
constexpr XtermKey kKeys[] = {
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
    // The cursor keys as an xterm sends them in normal cursor-key mode.
    {"Up in normal mode", "\x1b[A"},
    {"Down in normal mode", "\x1b[B"},
    {"Left in normal mode", "\x1b[D"},
    {"Right in normal mode", "\x1b[C"},
    {"Home in normal mode", "\x1b[H"},
    {"End in normal mode", "\x1b[F"},
    // Keys that the program has no use for.
    {"F6", "\x1b[17~"},
    {"F12", "\x1b[24~"},
    {"Shift-F1", "\x1b[1;2P"},
    {"Ctrl-F1", "\x1b[1;5P"},
    {"Alt-A",
     "\x1b"
     "a"},
    {"Alt-B",
     "\x1b"
     "b"},
    {"Ctrl-Up", "\x1b[1;5A"},
    {"Ctrl-Down", "\x1b[1;5B"},
    {"Ctrl-Del", "\x1b[3;5~"},
    {"Alt-Left", "\x1b[1;3D"},
    {"Alt-PgDn", "\x1b[6;3~"},
    {"Ctrl-PgUp", "\x1b[5;5~"},
    {"Ctrl-Space", {"\0", 1}},
    {"Ctrl-Z", "\x1a"},
};

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const XtermKey> XtermKeys() {
  return kKeys;
}

// The name must match exactly, case included. The copy is made from the view's length, so the NUL
// of Ctrl-Space is kept.
std::string Xterm(std::string_view name) {
  for (const XtermKey& key : kKeys) {
    if (name == key.name) return std::string(key.bytes);
  }
  ADD_FAILURE() << "no xterm key named " << name;
  std::abort();
}

}  // namespace orvane::test
