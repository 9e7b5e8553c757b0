// The program's command line: `orvane [FILE]`, `--help`, `--version`, and
// `--` to end the options. FILE is a host path, of any length and in any
// directory.
#pragma once

#include <cstdint>

namespace orvane {

enum class CommandAction : uint8_t {
  MainMenu,  // no argument: the main menu, as designed
  EditFile,  // the edit window on FILE at once
  Help,      // the usage on standard output, exit code 0
  Version,   // the version on standard output, exit code 0
  Usage,     // an unknown option or a second file: the usage on standard error, exit code 2
};

struct CommandLine {
  CommandAction action = CommandAction::MainMenu;
  const char* file = nullptr;  // EditFile: argv's own text
};

// What argv (argc entries, the program's name first) asks for. An argument
// starting with "-" is an option until "--"; an empty FILE is no file.
CommandLine ReadCommandLine(int argc, const char* const* argv);

// The version number --version says.
const char* ProgramVersion();

}  // namespace orvane
