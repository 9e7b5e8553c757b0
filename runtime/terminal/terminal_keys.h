// The terminal back end's input side: one read per wake-up into the key
// decoder (runtime/terminal/key_decoder.h), whose PC bytes OvlPollByte
// hands over, and the wait for the next key. It sits above the display
// side (runtime/terminal/terminal.h): at each read it acts on what happened
// meanwhile (a signal caught, a stop or a continue, a hang-up, a resize)
// through it.
#pragma once

#include <cstdint>

namespace orvane {

// Sets the decoder up for the terminal's description and the loaded key
// table, with nothing held; called once StartTerminal has started.
void PrepareTerminalKeys();

// As OvlPollByte, from the terminal; never waits beyond the escape delay
// that tells a lone Esc from a key's sequence.
int16_t TerminalPollByte(uint8_t* byte);

// As OvlWaitInput: brings the screen up to date, then sleeps until the
// terminal has input, a signal arrived or timeoutMs passed (negative: no limit).
void TerminalWaitInput(int timeoutMs);

}  // namespace orvane
