// The terminal back end's display side: shows the memory screen on the
// terminal through its own writer over terminfo and owns the terminal's use from start to end. The
// overlay's start, end and input routines call it, the input side
// (runtime/terminal/terminal_keys.h) acts through it on a resize, a hang-up or a
// signal, and the DOS layer hands it the bell and the text for the
// terminal's output; nothing else of the system does.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane {

// Takes the terminal: 0, or one of the overlay's refusal results
// (runtime/overlay_refusals.h) with nothing sent to the terminal. The memory
// screen takes the terminal's size, at most 255 x 255. The input side is
// prepared apart (PrepareTerminalKeys).
int16_t StartTerminal();

// Restores the terminal as it was found, then prints what was held back.
// Does nothing when the terminal is not in use.
void EndTerminal();

bool TerminalActive();

// Sends the memory screen's changed cells and the cursor to the terminal;
// after a resize, the whole screen, cut to the new size.
void UpdateTerminal();

// Called by the input side when the terminal reports a new size: the memory
// screen takes it (runtime/screen/screen.h ResizeScreen) unless the terminal
// is below the smallest size, which shows one line saying so instead.
void NoteTerminalResized();

// The line shown while the terminal is below the smallest size (null or
// empty: a fixed English one).
void SetTerminalTooSmallText(const char* text);

// The terminal's number of colours (0 when not in use).
int TerminalColours();

// Colour or monochrome display; normal is the attribute of normal text,
// whose colours the terminal rests in between updates.
void SetTerminalColourMode(bool colour, uint8_t normal);

// Brings the screen up to date and rings the bell; false when the terminal
// is not in use.
bool RingTerminalBell();

// While the terminal is in use, text for its output handle is kept and
// printed once the terminal is restored, so that it stays readable; false
// (nothing kept) otherwise.
bool HoldTerminalOutput(int handle, const void* bytes, std::size_t count);

// Called by the input side on Ctrl-Z or a caught SIGTSTP: gives the terminal
// back, stops the program and, once it is continued, takes the terminal again
// and paints the whole screen. Does nothing when the terminal is not in use
// or the shell has no job control (SIGTSTP ignored from the start).
void SuspendTerminal();

// Called by the input side after SIGCONT: puts the terminal back into the
// program's modes and paints the whole screen, whatever was done to it while
// the program was stopped.
void RetakeTerminal();

// Called by the input side when the terminal hangs up or a signal that
// ends the program arrived (runtime/terminal/terminal_signals.h catches it): rescue the
// unsaved text (runtime/rescue.h), restore the terminal, say where the text
// went, then end the way the signal would.
[[noreturn]] void EndForSignal(int signal);

// --- Seams -------------------------------------------------------------------

// The terminal's input and output descriptors (0 and 1 unless a benchmark or
// test picks a pseudo-terminal of its own).
void SetTerminalDevice(int inFd, int outFd);
int TerminalInputFd();

// For tests: a routine run while the terminal is being started (once it
// is taken) or ended (once it is given back), with stop signals
// held; null for none.
void SetTerminalChangeHook(void (*hook)());

// For tests: the writer set up for the description of type as the start
// would set it up (glyphs in UTF-8 or through the line-drawing set, the
// colour or the monochrome looks), its frames handed to sink instead of a
// terminal; false when there is no such description.
bool StartWriterForTerminal(const char* type, bool utf8, bool colour,
                            void (*sink)(const char* bytes, std::size_t count));

// For tests: ends the terminal's use when it is in use (the terminal
// restored, the signal handlers put back, held text printed) and goes back
// to standard input and output. The input side and the guard start afresh
// with the next StartTerminal.
void ResetTerminalForTests();

}  // namespace orvane
