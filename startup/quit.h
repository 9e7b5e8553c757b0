// The quit question: the quit hot key raises it from wherever the program
// is reading keys, and a confirmed quit shuts the run-time down and ends
// the program with exit code 0.
#pragma once

#include <cstdint>

#include "help/help_file.h"
#include "messages/message_library.h"

namespace orvane {

// The help topic pushed while the question is shown (initially
// TopicQuitDefault, a topic of the system help file).
void SetQuitHelpTopic(HelpTopic topic);

// The message that completes the question "Do you want to quit ..."; also
// makes KeyQuit hot with QuitHandler. Any kind of message may be given: the
// question's first half is copied before the subject is looked up, so a
// library subject does not overwrite it.
void SetQuitSubject(MessageNumber subject);

// Asks the question. 1 when the user confirmed, or when the question could
// not be shown (the program must stay leavable); 0 otherwise.
int16_t AskQuit();

// What KeyQuit runs: asks in run-time mode with the quit help topic pushed.
// Confirmed: the shut-down that StartUp installed (RunShutDown) and exit
// code 0; otherwise it returns to the read that ran it, with the application
// mode back if it was in force.
void QuitHandler();

// For tests: the subject and help topic as at process start.
void ResetQuitForTests();

}  // namespace orvane
