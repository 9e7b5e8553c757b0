#include "help/help_stack.h"

#include "messages/report.h"

namespace orvane {
namespace {

constexpr uint16_t kStackFull = 0x80BB;
constexpr uint16_t kStackEmpty = 0x80BC;
constexpr uint16_t kBeyondFile = 0x80BD;

struct HelpContextStack {
  HelpTopic topics[HelpContextStackSize] = {};
  int16_t depth = 0;
  uint16_t overflow = 0;
};
HelpContextStack stack;

// The topic as it may go on the stack: one of a closed file has no help,
// and one beyond its file's count is a caller's mistake worth a warning.
HelpTopic Checked(HelpTopic topic) {
  if (topic == NoHelpTopic) return topic;
  int32_t count = HelpTopicCount(topic);
  if (count == -1) return NoHelpTopic;
  if ((topic & 0x7FFF) >= count) {
    ShowMessage(kBeyondFile, 3,
                {FormatArg::Word(static_cast<int16_t>(topic)),
                 FormatArg::Word(static_cast<int16_t>(count))});
    return NoHelpTopic;
  }
  return topic;
}

}  // namespace

int16_t PushHelpContext(HelpTopic topic) {
  topic = Checked(topic);
  if (stack.depth == HelpContextStackSize) {
    if (topic != NoHelpTopic)
      ShowMessage(kStackFull, 3, {FormatArg::Word(static_cast<int16_t>(topic))});
    ++stack.overflow;
  } else {
    stack.topics[stack.depth++] = topic;
  }
  return 0;
}

int16_t PopHelpContext() {
  if (stack.overflow > 0) {
    --stack.overflow;
  } else if (stack.depth > 0) {
    --stack.depth;
  } else {
    ShowMessage(kStackEmpty, 3);
  }
  return 0;
}

int16_t ReplaceHelpContext(HelpTopic topic) {
  topic = Checked(topic);
  if (stack.depth == 0) {
    stack.topics[0] = topic;
    stack.depth = 1;
  } else if (stack.overflow == 0) {
    stack.topics[stack.depth - 1] = topic;
  }
  return 0;
}

HelpTopic CurrentHelpContext() {
  return stack.depth == 0 ? NoHelpTopic : stack.topics[stack.depth - 1];
}

int16_t HelpContextDepth() {
  return stack.depth;
}

uint16_t HelpContextOverflow() {
  return stack.overflow;
}

void ClearHelpContext() {
  stack = HelpContextStack{};
}

void ResetHelpStackState() {
  stack = HelpContextStack{};
}

}  // namespace orvane
