// Message boxes: a formatted library message in a framed popup whose shape
// suits the text, as wide and as few lines as reads well within the screen.
// A box that waits shows the continue line under the text, beeps, and
// closes when the user types KeyLeave; one that does not wait stays open
// until its caller closes it with CloseBox.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "messages/format.h"
#include "messages/message_library.h"

namespace orvane {

constexpr int MaxMessageBoxArgs = 16;  // further arguments are not passed on

// Shows message (InvalidMessage: none) formatted with args, titled with the
// text of title (InvalidMessage: none), at the places of PlaceWindow, in
// the attribute set. Gives -1 after a waiting box closed, the handle of a
// box that stays open, or the window manager's negative code when the
// window could not be opened (after a report). A text with more lines than
// the screen takes, or no message in a box that does not wait, shows
// nothing and gives -1.
int16_t MessageBox(MessageNumber title, int16_t wait, int16_t rowPlace, int16_t columnPlace,
                   int16_t attributeSet, MessageNumber message, std::span<const FormatArg> args);
int16_t MessageBox(MessageNumber title, int16_t wait, int16_t rowPlace, int16_t columnPlace,
                   int16_t attributeSet, MessageNumber message,
                   std::initializer_list<FormatArg> args = {});

// Waits, no title, attribute set 4: the editor's and the file functions'
// complaints.
int16_t AlertBox(MessageNumber message, int16_t rowPlace, int16_t columnPlace,
                 std::initializer_list<FormatArg> args = {});
int16_t AlertBox(MessageNumber message, int16_t rowPlace, int16_t columnPlace,
                 std::span<const FormatArg> args);

// Does not wait, no title, attribute set 2; gives the handle for CloseBox.
int16_t InfoBox(int16_t rowPlace, int16_t columnPlace, MessageNumber message,
                std::initializer_list<FormatArg> args = {});
int16_t InfoBox(int16_t rowPlace, int16_t columnPlace, MessageNumber message,
                std::span<const FormatArg> args);

// Waits, centred, attribute set 2, with a title.
int16_t TitledBox(MessageNumber title, MessageNumber message,
                  std::initializer_list<FormatArg> args = {});
int16_t TitledBox(MessageNumber title, MessageNumber message, std::span<const FormatArg> args);

// Closes a box that InfoBox left open; a negative handle is ignored.
void CloseBox(int16_t handle);

}  // namespace orvane
