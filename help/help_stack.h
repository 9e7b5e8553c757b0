// The help context stack: every dialog with help of its own pushes its topic
// before it runs and pops it afterwards, and the help key shows the topic on
// top. It holds 25 topics; deeper pushes are only counted, so that pushes
// and pops stay paired however deep the dialogs nest.
#pragma once

#include <cstdint>

#include "help/help_file.h"

namespace orvane {

constexpr int HelpContextStackSize = 25;

// Pushes topic; a topic of a closed file goes on as NoHelpTopic, and so,
// after a warning, does one beyond its file's count. On a full stack the
// push is only counted (with a warning unless it is NoHelpTopic). Always 0.
int16_t PushHelpContext(HelpTopic topic);

// Pops one topic, an uncounted push first; a warning on an empty stack.
// Always 0.
int16_t PopHelpContext();

// Replaces the top topic (checked as a push is), or pushes it when the stack
// is empty; changes nothing while pushes are only counted. Always 0.
int16_t ReplaceHelpContext(HelpTopic topic);

// The top topic, NoHelpTopic on an empty stack; the count of uncounted
// pushes is not consulted.
HelpTopic CurrentHelpContext();

// Entries held (0 to 25) and pushes beyond them still to be popped. While
// the overflow is above 0 no entry holds the innermost dialog's topic.
int16_t HelpContextDepth();
uint16_t HelpContextOverflow();

// Empties the stack. It empties itself, too, before its first use after the
// help files were opened again (HelpFilesOpenings).
void ClearHelpContext();

// For tests: the stack as at process start.
void ResetHelpStackForTests();

}  // namespace orvane
