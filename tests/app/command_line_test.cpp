// The command line as the program reads it: which action, which file.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

// Runs a table of argument lists through ReadCommandLine and compares the action and file it
// returns. The rows fix the precedence: an unknown option or a second file gives Usage even beside
// --help, --help wins over a file name, and after "--" a dashed word is a file.
TEST(CommandLineTest, EachArgumentListHasOneAction) {
  struct Case {
    std::vector<const char*> args;  // after the program's name
    CommandAction action;
    // Null where no file may be reported, even if one was typed: notes.txt with --help expects
    // null.
    const char* file;
  } cases[] = {
      {{}, CommandAction::MainMenu, nullptr},
      {{"notes.txt"}, CommandAction::EditFile, "notes.txt"},
      {{"/a/long/path/Notes.TXT"}, CommandAction::EditFile, "/a/long/path/Notes.TXT"},
      {{"-"}, CommandAction::EditFile, "-"},
      {{"--help"}, CommandAction::Help, nullptr},
      {{"notes.txt", "--help"}, CommandAction::Help, nullptr},
      {{"--version"}, CommandAction::Version, nullptr},
      {{"--help", "--version"}, CommandAction::Help, nullptr},
      {{"--", "--help"}, CommandAction::EditFile, "--help"},
      {{"--", "-x"}, CommandAction::EditFile, "-x"},
      {{"--", "--"}, CommandAction::EditFile, "--"},
      {{"-x"}, CommandAction::Usage, nullptr},
      {{"--hel"}, CommandAction::Usage, nullptr},
      {{"-h"}, CommandAction::Usage, nullptr},
      {{"one", "two"}, CommandAction::Usage, nullptr},
      {{"one", "--", "two"}, CommandAction::Usage, nullptr},
      {{"--help", "-x"}, CommandAction::Usage, nullptr},
      {{""}, CommandAction::Usage, nullptr},
  };
  for (const Case& c : cases) {
    // The program's name takes slot 0 and counts in argc, so "--" "-x" is passed as 3; no null
    // pointer ends the array.
    std::vector<const char*> argv{"orvane"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string shown;
    // The quotes keep an empty argument visible in a failure's trace, as ''.
    for (const char* arg : c.args) shown += std::string("'") + arg + "' ";
    SCOPED_TRACE(shown);
    const CommandLine line = ReadCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.action, c.action);
    // Null becomes "(none)" first, since a std::string cannot be built from a null pointer; the
    // comparison is then by text, not by address.
    EXPECT_EQ(line.file == nullptr ? std::string("(none)") : std::string(line.file),
              c.file == nullptr ? std::string("(none)") : std::string(c.file));
  }
}

}  // namespace
}  // namespace orvane
