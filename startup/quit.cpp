#include "startup/quit.h"

#include <cstdlib>
#include <cstring>

#include "dialogs/caller_words.h"
#include "dialogs/choice_box.h"
#include "help/help_stack.h"
#include "keyboard/keyboard.h"
#include "keyboard/modes.h"
#include "messages/format.h"
#include "messages/numbers.h"
#include "messages/report.h"
#include "windows/attributes.h"

namespace orvane {
namespace {

constexpr MessageNumber kQuestionSlot = FirstRegisteredMessage;
constexpr int kQuestionSize = 80;
constexpr int16_t kQuestionSet = 4;

struct QuitState {
  MessageNumber subject = InvalidMessage;
  HelpTopic helpTopic = TopicQuitDefault;
  char question[kQuestionSize] = {};  // the registered slot points here
};
QuitState quit;

const char* TextOrEmpty(const char* text) {
  return text != nullptr ? text : "";
}

}  // namespace

void SetQuitHelpTopic(HelpTopic topic) {
  quit.helpTopic = topic;
}

void SetQuitSubject(MessageNumber subject) {
  quit.subject = subject;
  BindHotKey(KeyQuit, QuitHandler);
}

int16_t AskQuit() {
  // While the question is open the quit key is swallowed, not asked again.
  DisableKey(KeyQuit);
  // Both halves may be library texts, which share one buffer: copy the
  // first before looking up the second.
  char first[MessageBufferSize];
  std::strncpy(first, TextOrEmpty(GetMessage(MessageQuitQuestion)), sizeof first - 1);
  first[sizeof first - 1] = '\0';
  const FormatArg args[] = {FormatArg::Text(first),
                            FormatArg::Text(TextOrEmpty(GetMessage(quit.subject)))};
  FormatText(quit.question, sizeof quit.question, "%s %s", args);
  RegisterMessage(kQuestionSlot, quit.question);

  PushAttributeSet(kQuestionSet);
  const CallerWords words{};
  int16_t answer = AskYesNo(kQuestionSlot, 0, 0, 1, nullptr, words);
  PopAttributeSet();
  BindHotKey(KeyQuit, QuitHandler);
  return answer == AnswerYes || answer == AnswerFailed ? 1 : 0;
}

void QuitHandler() {
  bool application = InApplicationMode() != 0;
  if (application) EnterRunTimeMode();
  PushHelpContext(quit.helpTopic);
  int16_t confirmed = AskQuit();
  PopHelpContext();
  if (confirmed) {
    // The shut-down the start-up installed, as a fatal error runs it.
    RunShutDown();
    std::exit(0);
  }
  if (application) EnterApplicationMode();
}

void ResetQuitForTests() {
  quit = QuitState{};
}

}  // namespace orvane
