#include "windows/frame.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "keyboard/keyboard.h"
#include "runtime/dos/dos.h"
#include "runtime/overlay/overlay.h"
#include "runtime/screen/screen.h"
#include "windows/attributes.h"

namespace orvane {
namespace {

constexpr int kMaxLine = 256;  // a row is at most 255 cells
constexpr int kSlowStep = 24;  // hundredths: a step this slow shortens later animations
// How long an animation lasts on a terminal, its steps shared out evenly:
// long enough to be seen, short enough not to hold the user up.
constexpr int kOpeningMs = 80;

// A frame set's characters by role.
struct FrameSet {
  uint8_t horizontal, vertical;
  uint8_t topLeft, topRight, bottomLeft, bottomRight;
  uint8_t separatorRight, separatorLeft;  // ends of the line under a title
};

// Where each role is taken from in the overlay's line-drawing characters.
constexpr int kFirstSetPositions[8] = {0, 2, 4, 5, 6, 7, 14, 15};
constexpr int kSecondSetPositions[8] = {1, 3, 8, 9, 10, 11, 26, 27};

struct FrameState {
  FrameSet sets[2] = {};
  uint8_t plainSeparator = 0;  // an unframed title's separator
  int16_t delayPreset = 0;
  int16_t stepCount = 0;
  // The box the last animation step left on the screen.
  int previousTop = 0, previousBottom = 0, previousLeft = 0, previousRight = 0;
};
FrameState frames;

FrameSet SetFrom(const uint8_t* lineChars, const int* positions) {
  uint8_t c[8];
  for (int i = 0; i < 8; ++i) c[i] = lineChars != nullptr ? lineChars[positions[i]] : 0;
  return {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]};
}

int Hundredths() {
  int16_t hour, minute, second, hundredths;
  DosGetTime(&hour, &minute, &second, &hundredths);
  return hundredths;
}

// Hundredths from before to now, across a wrap of the second.
int Elapsed(int before, int now) {
  return now - before + (now < before ? 100 : 0);
}

// Writes first, count copies of middle and last along a row; first or last
// may be left out (-1).
void PutLine(int row, int column, int first, uint8_t middle, int count, int last,
             uint8_t attribute) {
  char line[kMaxLine];
  int n = 0;
  if (first >= 0) line[n++] = static_cast<char>(first);
  for (int i = 0; i < count && n < kMaxLine - 1; ++i) line[n++] = static_cast<char>(middle);
  if (last >= 0) line[n++] = static_cast<char>(last);
  if (n > 0) {
    OvlPutText(static_cast<int16_t>(row), static_cast<int16_t>(column), line, attribute,
               static_cast<int16_t>(n));
  }
}

// Draws the box (top, bottom, left, right) in the first frame set, writing
// only what it gained over the previous box.
void ExplodeStep(int top, int bottom, int left, int right, uint8_t character, uint8_t attribute) {
  const FrameSet& f = frames.sets[0];
  int w = right - left - 1;
  if (int n = frames.previousTop - top; n > 0) {
    PutLine(top, left, f.topLeft, f.horizontal, w, f.topRight, attribute);
    for (int r = 1; r <= n; ++r)
      PutLine(top + r, left, f.vertical, character, w, f.vertical, attribute);
  }
  if (int n = bottom - frames.previousBottom; n > 0) {
    PutLine(bottom, left, f.bottomLeft, f.horizontal, w, f.bottomRight, attribute);
    for (int r = 1; r <= n; ++r) {
      PutLine(bottom - r, left, f.vertical, character, w, f.vertical, attribute);
    }
  }
  if (int n = frames.previousLeft - left; n > 0) {
    PutLine(top, left, f.topLeft, f.horizontal, n, -1, attribute);
    PutLine(bottom, left, f.bottomLeft, f.horizontal, n, -1, attribute);
    for (int r = top + 1; r < bottom; ++r)
      PutLine(r, left, f.vertical, character, n, -1, attribute);
  }
  if (int n = right - frames.previousRight; n > 0) {
    PutLine(top, right - n, -1, f.horizontal, n, f.topRight, attribute);
    PutLine(bottom, right - n, -1, f.horizontal, n, f.bottomRight, attribute);
    for (int r = top + 1; r < bottom; ++r) {
      PutLine(r, right - n, -1, character, n, f.vertical, attribute);
    }
  }
  frames.previousTop = top;
  frames.previousBottom = bottom;
  frames.previousLeft = left;
  frames.previousRight = right;
}

// Hands a step to the terminal and lets it stand for ms, sleeping on the
// terminal; false as soon as input is waiting, since a user typing ahead
// wants the popup, not its opening.
bool ShowStep(int ms) {
  OvlFlush();
  OvlWaitInput(ms);
  return !InputWaiting();
}

}  // namespace

void BuildFrameSets(const uint8_t* lineChars) {
  frames.sets[0] = SetFrom(lineChars, kFirstSetPositions);
  frames.sets[1] = SetFrom(lineChars, kSecondSetPositions);
  frames.plainSeparator = lineChars != nullptr ? lineChars[0] : 0;
}

void SetAnimationDelayPreset(int16_t preset) {
  frames.delayPreset = preset;
}

void PrepareAnimation() {
  if (frames.delayPreset != 0) {
    frames.stepCount = frames.delayPreset;
    return;
  }
  // Count the clock readings of one second, from the start of a hundredth.
  int first = Hundredths();
  int previous;
  do {
    previous = Hundredths();
  } while (previous == first);
  long readings = 0;
  for (int sum = 0; sum < 100;) {
    int now = Hundredths();
    sum += Elapsed(previous, now);
    previous = now;
    ++readings;
  }
  frames.stepCount = static_cast<int16_t>(std::min<long>(readings >> 5, SHRT_MAX));
}

int16_t AnimationStepCount() {
  return frames.stepCount;
}

void DrawWindowFrame(const Window& w) {
  const WindowDescriptor& d = w.descriptor;
  int top = d.top, left = d.left, height = d.height, width = d.width;
  uint8_t frameByte = AttributeByte(d.frameAttribute);
  bool framed = d.frameStyle != 0;
  const FrameSet& f = frames.sets[d.frameStyle == 1 ? 0 : 1];
  if (framed) {
    if (height > 2) {
      auto sideRows = static_cast<int16_t>(height - 2);
      OvlFill({static_cast<int16_t>(top + 1), static_cast<int16_t>(left), sideRows, 1}, f.vertical,
              frameByte);
      OvlFill({static_cast<int16_t>(top + 1), static_cast<int16_t>(left + width - 1), sideRows, 1},
              f.vertical, frameByte);
    }
    int inside = std::max(width - 2, 0);
    PutLine(top, left, f.topLeft, f.horizontal, inside, f.topRight, frameByte);
    PutLine(top + height - 1, left, f.bottomLeft, f.horizontal, inside, f.bottomRight, frameByte);
  }
  if (d.title == nullptr) return;
  int titleRow;
  if (framed) {
    PutLine(top + 2, left, f.separatorLeft, f.horizontal, std::max(width - 2, 0), f.separatorRight,
            frameByte);
    titleRow = top + 1;
  } else {
    PutLine(top + 1, left, -1, frames.plainSeparator, width, -1, frameByte);
    titleRow = top;
  }
  if (w.innerWidth <= 0) return;
  OvlFill({static_cast<int16_t>(titleRow), w.innerLeft, 1, w.innerWidth}, BlankCharacter,
          AttributeByte(d.titleAttribute));
  int n = std::min<int>(static_cast<int>(std::strlen(d.title)), w.innerWidth);
  OvlPutChars(static_cast<int16_t>(titleRow),
              static_cast<int16_t>(w.innerLeft + (w.innerWidth - n) / 2), d.title,
              static_cast<int16_t>(n));
}

void ExplodeWindow(const Window& w, int16_t character, int16_t attribute) {
  if (frames.stepCount < 3) return;
  const WindowDescriptor& d = w.descriptor;
  int top = d.top, left = d.left, height = d.height, width = d.width;
  if (height < 3 || width < 8) return;
  auto ch = static_cast<uint8_t>(character);
  uint8_t byte = AttributeByte(attribute);

  int fullBottom = top + height - 1, fullRight = left + width - 1;
  // A 3 x 3 box around the centre; the previous box one inside it, so that
  // the first step draws every edge.
  int boxLeft = left + width / 2 - 1, boxRight = boxLeft + 2;
  int boxTop = top + height / 2 - 1, boxBottom = boxTop + 2;
  frames.previousTop = boxTop + 1;
  frames.previousBottom = boxBottom - 1;
  frames.previousLeft = boxLeft + 1;
  frames.previousRight = boxRight - 1;
  // Only a terminal shows the steps, so only there does each step wait its
  // share of the time, and input already waiting gets the full box at once.
  bool paced = OvlOnTerminal();
  if (paced && InputWaiting()) {
    ExplodeStep(top, fullBottom, left, fullRight, ch, byte);
    return;
  }

  // Each edge moves by an 8.8 fixed-point step; its accumulator keeps the fraction.
  auto steps = static_cast<uint16_t>(frames.stepCount);
  auto stepOf = [steps](int distance) {
    return static_cast<uint16_t>(static_cast<uint16_t>(distance * 256) / steps);
  };
  uint16_t stepTop = stepOf(boxTop - top);
  uint16_t stepBottom = stepOf(fullBottom - boxBottom);
  uint16_t stepLeft = stepOf(boxLeft - left);
  uint16_t stepRight = stepOf(fullRight - boxRight);
  uint16_t accTop = 128, accBottom = 128, accLeft = 128, accRight = 128;
  auto advance = [](uint16_t& acc, uint16_t step) {
    acc = static_cast<uint16_t>(acc + step);
    int whole = acc >> 8;
    acc &= 0xFF;
    return whole;
  };

  int stepMs = kOpeningMs / (frames.stepCount - 1);
  int drawn = 0, duration = 0;
  int before = Hundredths();
  while (drawn < frames.stepCount - 1 && duration < kSlowStep) {
    boxTop -= advance(accTop, stepTop);
    boxBottom += advance(accBottom, stepBottom);
    boxLeft -= advance(accLeft, stepLeft);
    boxRight += advance(accRight, stepRight);
    ExplodeStep(boxTop, boxBottom, boxLeft, boxRight, ch, byte);
    ++drawn;
    if (paced && !ShowStep(stepMs)) break;
    int now = Hundredths();
    duration = Elapsed(before, now);
    before = now;
  }
  if (duration >= kSlowStep) frames.stepCount = static_cast<int16_t>(drawn);
  ExplodeStep(top, fullBottom, left, fullRight, ch, byte);
}

void ResetFrameForTests() {
  frames = FrameState{};
}

}  // namespace orvane
