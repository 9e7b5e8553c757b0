/*
 * Gathers flags and a file name in one pass over the arguments, then picks a single action from
 * them by fixed precedence.
 */
#include "app/command_line.h"

#include <cstring>

namespace orvane {

CommandLine ReadCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  bool help = false, version = false, wrong = false, options = true;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (options && std::strcmp(argument, "--") == 0) {
      options = false;
    } else if (options && std::strcmp(argument, "--help") == 0) {
      help = true;
    } else if (options && std::strcmp(argument, "--version") == 0) {
      version = true;
    } else if ((options && argument[0] == '-' && argument[1] != '\0') || argument[0] == '\0' ||
               line.file != nullptr) {
      wrong = true;  // an unknown option, an empty name, or a second file
    } else {
      // A lone "-" is taken as a name too.
      line.file = argument;
    }
  }
  // A mistake outranks the rest: "--help --bogus" gives Usage, not Help.
  if (wrong) {
    line.action = CommandAction::Usage;
  } else if (help) {
    line.action = CommandAction::Help;
  } else if (version) {
    line.action = CommandAction::Version;
  } else if (line.file != nullptr) {
    line.action = CommandAction::EditFile;
  }
  // With "A B", file already holds A when B sets wrong; clearing it keeps file non-null only for
  // EditFile.
  if (line.action != CommandAction::EditFile) line.file = nullptr;
  return line;
}

const char* ProgramVersion() {
  return ORVANE_VERSION;
}

}  // namespace orvane
