#include "help/help_stack.h"

#include "messages/numbers.h"
#include "messages/report.h"

namespace orvane {
namespace {

struct HelpContextStack {
  HelpTopic topics[HelpContextStackSize] = {};
  int16_t depth = 0;
  uint16_t overflow = 0;
  uint32_t openings = 0;  // HelpFilesOpenings when the stack last started again
};
HelpContextStack stack;

// Topics pushed before the help files were opened again belong to the files
// of before: the stack empties itself before it is next used.
void FollowTheFiles() {
  uint32_t openings = HelpFilesOpenings();
  if (openings == stack.openings) return;
  stack = HelpContextStack{};
  stack.openings = openings;
}

// The topic as it may go on the stack: one of a closed file has no help,
// and one beyond its file's count is a caller's mistake worth a warning.
HelpTopic Checked(HelpTopic topic) {
  if (topic == NoHelpTopic) return topic;
  int32_t count = HelpTopicCount(topic);
  if (count == -1) return NoHelpTopic;
  if ((topic & 0x7FFF) >= count) {
    ShowMessage(MessageTopicBeyondFile, SeverityWarning,
                {FormatArg::Word(static_cast<int16_t>(topic)),
                 FormatArg::Word(static_cast<int16_t>(count))});
    return NoHelpTopic;
  }
  return topic;
}

}  // namespace

int16_t PushHelpContext(HelpTopic topic) {
  FollowTheFiles();
  topic = Checked(topic);
  if (stack.depth == HelpContextStackSize) {
    if (topic != NoHelpTopic)
      ShowMessage(MessageHelpStackFull, SeverityWarning,
                  {FormatArg::Word(static_cast<int16_t>(topic))});
    ++stack.overflow;
  } else {
    stack.topics[stack.depth++] = topic;
  }
  return 0;
}

int16_t PopHelpContext() {
  FollowTheFiles();
  if (stack.overflow > 0) {
    --stack.overflow;
  } else if (stack.depth > 0) {
    --stack.depth;
  } else {
    ShowMessage(MessageHelpStackEmpty, SeverityWarning);
  }
  return 0;
}

int16_t ReplaceHelpContext(HelpTopic topic) {
  FollowTheFiles();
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
  FollowTheFiles();
  return stack.depth == 0 ? NoHelpTopic : stack.topics[stack.depth - 1];
}

int16_t HelpContextDepth() {
  FollowTheFiles();
  return stack.depth;
}

uint16_t HelpContextOverflow() {
  FollowTheFiles();
  return stack.overflow;
}

void ClearHelpContext() {
  stack = HelpContextStack{};
  stack.openings = HelpFilesOpenings();
}

void ResetHelpStackForTests() {
  stack = HelpContextStack{};
}

}  // namespace orvane
