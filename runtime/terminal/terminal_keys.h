// The terminal back end's input side: the keys curses decodes, turned into
// the PC keyboard's byte stream (characters as their CP437 byte, function keys
// as 0x00 and the scan code, only keys the loaded key table holds), and the
// wait for the next key. It sits above the display side (runtime/terminal.h):
// at each read it acts on what happened meanwhile (a signal caught, a stop or
// a continue, a hang-up, a resize) through it.
#pragma once

#include <cstdint>

namespace orvane {

// Binds the modified keys and the cursor keys' other forms to curses key
// codes, and empties the queue and the character being decoded; called once
// StartTerminal has started curses, with keypad mode on.
void PrepareTerminalKeys();

// As OvlPollByte, from the terminal; never waits beyond the escape delay
// that tells a lone Esc from a key's sequence.
int16_t TerminalPollByte(uint8_t* byte);

// As OvlWaitInput: brings the screen up to date, then sleeps until the
// terminal has input, a signal arrived or timeoutMs passed (negative: no limit).
void TerminalWaitInput(int timeoutMs);

}  // namespace orvane
