/*
 * Switches two hot keys and the idle routine together, binding them from one shared record that
 * the install functions fill beforehand.
 */
#include "keyboard/modes.h"

namespace orvane {
namespace {

struct Modes {
  bool application = false;
  IdleRoutine applicationIdle = nullptr;
  HotKeyHandler showHelp = nullptr;
  HotKeyHandler quitHandler = nullptr;
  IdleRoutine clockTick = nullptr;
};
Modes modes;

// The run-time's dialogs run in run-time mode; the relays switch there and
// back around them while the application's bindings are in force.
void HelpRelay() {
  EnterRunTimeMode();
  // By now the key is bound straight to this routine, so pressing it again inside the dialog does
  // not pass through the relay.
  if (modes.showHelp != nullptr) modes.showHelp();
  EnterApplicationMode();
}

void QuitRelay() {
  EnterRunTimeMode();
  if (modes.quitHandler != nullptr) modes.quitHandler();
  EnterApplicationMode();
}

}  // namespace

// Stores without binding: run-time mode picks the pointer up at its next entry, HelpRelay at its
// next call.
void InstallShowHelp(HotKeyHandler showHelp) {
  modes.showHelp = showHelp;
}
void InstallQuitHandler(HotKeyHandler quitHandler) {
  modes.quitHandler = quitHandler;
}
void InstallClockTick(IdleRoutine clockTick) {
  modes.clockTick = clockTick;
}

void EnterRunTimeMode() {
  BindHotKey(KeyHelp, modes.showHelp);
  BindHotKey(KeyQuit, modes.quitHandler);
  SetIdleRoutine(modes.clockTick, 0);
  modes.application = false;
}

void EnterApplicationMode() {
  BindHotKey(KeyHelp, HelpRelay);
  BindHotKey(KeyQuit, QuitRelay);
  SetIdleRoutine(modes.applicationIdle, 0);
  modes.application = true;
}

void SetApplicationIdle(IdleRoutine routine) {
  modes.applicationIdle = routine;
  EnterApplicationMode();
}

int16_t InApplicationMode() {
  return modes.application ? 1 : 0;
}

// Clears the record alone; keys and idle routine stay bound as they were until a mode is entered.
void ResetModesForTests() {
  modes = Modes{};
}

}  // namespace orvane
