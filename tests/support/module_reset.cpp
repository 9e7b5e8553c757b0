/*
 * Puts the test support and then the program's modules back to their starting state by one flat
 * list of calls, from the application down to the screen. Seams such as the input source, the
 * clock and the fault hook are cleared by passing null. The list is kept by hand, so a module that
 * gains state of its own needs its reset added here, at the height of its layer.
 */
#include "support/module_reset.h"

#include "app/file_as_read.h"
#include "app/file_picker.h"
#include "app/load_file.h"
#include "app/main_menu.h"
#include "datetime/clock_line.h"
#include "datetime/date_names.h"
#include "dialogs/item_list.h"
#include "dialogs/list_box.h"
#include "dialogs/note.h"
#include "editor/edit_buffer.h"
#include "editor/edit_display.h"
#include "editor/edit_key_loop.h"
#include "editor/edit_text.h"
#include "fields/field_editor.h"
#include "help/help_file.h"
#include "help/help_stack.h"
#include "keyboard/keyboard.h"
#include "keyboard/modes.h"
#include "messages/message_library.h"
#include "messages/report.h"
#include "reporter/error_reporter.h"
#include "runtime/core/memory.h"
#include "runtime/dos/dos.h"
#include "runtime/files/file_encoding.h"
#include "runtime/files/rescue.h"
#include "runtime/overlay/overlay.h"
#include "runtime/screen/overlay_loader.h"
#include "runtime/screen/screen.h"
#include "runtime/terminal/terminal.h"
#include "startup/quit.h"
#include "startup/startup.h"
#include "support/report_recorder.h"
#include "support/scripted_input.h"
#include "windows/attributes.h"
#include "windows/frame.h"
#include "windows/window.h"

namespace orvane::test {

void ResetEveryModule() {
  // Comes first, so that allocation failures a test left switched on cannot disturb the resets
  // below.
  AllowAllocations();
  StopScript();
  script = Script{};
  StopRecordingReports();
  Reports().clear();

  ResetMainMenuForTests();
  ResetLoadFileForTests();
  ResetFileAsReadForTests();
  ResetFilePickerForTests();
  ResetQuitForTests();
  ResetStartUpForTests();
  ResetEditTextForTests();
  ResetEditKeyLoopForTests();
  ResetEditDisplayForTests();
  ResetEditBufferForTests();
  ResetClockLineForTests();
  ResetDateNamesForTests();
  ResetFieldEditorForTests();
  ResetErrorReporterForTests();
  ResetListBoxForTests();
  ResetNoteForTests();
  ResetItemListForTests();
  ResetHelpFileForTests();
  ResetHelpStackForTests();
  ResetModesForTests();
  ResetKeyboardForTests();
  ResetWindowForTests();
  ResetFrameForTests();
  ResetAttributesForTests();
  ResetMessageLibraryForTests();
  ResetReportForTests();

  // The run-time's own modules and the seams tests put into them.
  ResetTerminalForTests();
  ResetRescueForTests();
  UnloadOverlay();
  SetInputSource(nullptr);
  ResetDosForTests();
  ResetFileEncodingForTests();
  SetDosClockSource(nullptr);
  SetDosCountrySource(nullptr);
  // Null, not the empty strings of UseNoDataFiles. A fixture that needs data files chooses its
  // directories after this reset, as StartUpTest does.
  SetDosSearchDirectories(nullptr, nullptr);
  SetDosOpenTrace(nullptr);
  SetDosFaultHook(nullptr);
  // Stands below the DOS resets, so that an error code left by them is cleared too.
  SetLastDosError(0);
  ResetScreen();
  SetScreenResizeHandler(nullptr);
}

}  // namespace orvane::test
