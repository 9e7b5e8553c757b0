// The help viewer: what the help key shows. The pages of the topic on top
// of the help context stack, one window each as the help file describes
// it, centred on the screen; a small box when the topic has no help; a
// summary of the keys that work in help; and a list of every logical key
// with the terminal key that sends it. The viewer draws in attribute 2 of
// attribute set 2 and gives back the screen, the focus, the attribute set
// and the keys as it found them, so the interrupted dialog reads on.
//
// It sits above the dialogs, whose boxes and text writer it uses, so it is
// a library of its own rather than part of the help files' layer.
#pragma once

#include <cstdint>

#include "messages/message_library.h"

namespace orvane {

// The help key's routine: help for the current topic until the user
// leaves with KeyLeave. KeyHelp is an ordinary key meanwhile, so help never
// opens over itself; KeyQuit stays hot.
void ShowHelp();

// The pages of the topic whose first page is at first, in the help file
// that LookUpHelpTopic selected last, until the user leaves.
void ShowHelpTopic(uint32_t first);

// The box that says there is no help here, until the user leaves.
void ShowNoHelp();

// The summary of the help keys; the KeyHelp line only when withHelpKey is
// nonzero. Returns after any key, with no window current.
void ShowHelpKeys(int16_t withHelpKey);

// The logical keys 0 to 33 with their names, the terminal's key labels and
// their meanings, in pages, until the user leaves. It reads with the
// caller's keys in force.
void ShowKeyList();

// A message shown for three seconds (KeyLeave ends it early) with a bell,
// over the current window, which is current again afterwards.
void ShowBriefMessage(MessageNumber message);

// Makes ShowHelp the run-time's help routine and binds KeyHelp to it; the
// start-up calls it once the help files are open.
void InstallHelpViewer();

}  // namespace orvane
