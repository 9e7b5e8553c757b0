// Window frames and titles, and the opening animation in which a popup
// grows from its centre to its full size. Both draw straight onto the
// screen, outside the window's virtual screen, for the window record they
// are given; DrawFrame and Explode (windows/window.h) give them the current
// window's.
#pragma once

#include <cstdint>

#include "windows/window_record.h"

namespace orvane {

// Builds the two frame sets from the overlay's 45 line-drawing characters.
// InitWindows does it from the loaded table; a test may pass its own.
void BuildFrameSets(const uint8_t* lineChars);

// The delay preset that OvlInit returned; start-up sets it before
// InitWindows. 0 asks InitWindows to calibrate the step count on the clock
// (which takes a second); any other value is the step count.
void SetAnimationDelayPreset(int16_t preset);
// Sets the step count: the preset, or the calibrated count for preset 0.
void PrepareAnimation();
int16_t AnimationStepCount();

// Draws the window's frame, title and title separator.
void DrawWindowFrame(const Window& w);

// Plays the animation over the window's outer rectangle, filling the
// growing box with character in the attribute index. On a terminal each
// step is shown and the whole takes about 80 ms; input waiting there, or
// arriving meanwhile, has the full box drawn at once. On the memory screen
// alone the steps are drawn without waiting.
void ExplodeWindow(const Window& w, int16_t character, int16_t attribute);

// For tests: no frame sets, preset and step count 0, as at process start.
void ResetFrameForTests();

}  // namespace orvane
