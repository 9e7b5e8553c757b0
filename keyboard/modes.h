// Run-time mode and application mode: whether the help key, the quit key and
// the idle routine go to the run-time's own routines (help viewer, quit
// question, clock) or to the application's. The run-time's routines live in
// higher layers, which install them here.
#pragma once

#include <cstdint>

#include "keyboard/keyboard.h"

namespace orvane {

// The routines the run-time mode binds. Each stays null until the layer
// that owns it installs it; a null one leaves its key off or no idle
// routine running.
void InstallShowHelp(HotKeyHandler showHelp);
void InstallQuitHandler(HotKeyHandler quitHandler);
void InstallClockTick(IdleRoutine clockTick);

// KeyHelp to the help viewer, KeyQuit to the quit question, the clock as
// the idle routine; mode 0.
void EnterRunTimeMode();

// KeyHelp and KeyQuit to relays that run the run-time's routine in run-time
// mode and come back; the application's idle routine; mode 1.
void EnterApplicationMode();

// Stores the application's idle routine, then EnterApplicationMode.
void SetApplicationIdle(IdleRoutine routine);

// 1 in application mode, 0 in run-time mode.
int16_t InApplicationMode();

// For tests: run-time mode, nothing installed.
void ResetModesForTests();

}  // namespace orvane
