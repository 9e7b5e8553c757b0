# The floors of the program: one row per library (and per program), naming
# the libraries it builds on directly, lowest floor first. A row may only
# name libraries of the rows above it, so the table holds no cycle. Each
# library is one folder, and the folders are in the order of the rows:
# runtime/core, runtime/files, runtime/dos, runtime/library_file,
# runtime/screen, runtime/terminal, runtime/overlay, then the subsystems.
#
# The build sets each target's link dependencies from its row
# (orvane_link_layers in cmake/subsystem.cmake), and the layer test
# (cmake/check_layers.cmake) fails when a file includes a header of a
# library its own does not build on, directly or through the floors below,
# or when a row names a library none of its files includes.
set(ORVANE_LAYERS
  # library              builds on
  "orvane_core            "
  # The rescue is handed host paths, so the files' floor needs no DOS services.
  "orvane_files           orvane_core"
  "orvane_dos             orvane_files orvane_core"
  "orvane_library_file    orvane_dos"
  "orvane_screen          orvane_library_file orvane_dos orvane_core"
  # The terminal installs its output hold and bell into the DOS layer.
  "orvane_terminal        orvane_screen orvane_dos orvane_files orvane_core"
  "orvane_overlay         orvane_terminal orvane_screen"
  "orvane_messages        orvane_library_file orvane_dos orvane_files orvane_core"
  "orvane_keyboard        orvane_overlay orvane_screen orvane_dos"
  # A popup's opening animation gives way to keys typed ahead.
  "orvane_windows         orvane_keyboard orvane_messages orvane_overlay orvane_screen orvane_dos
                          orvane_core"
  "orvane_help            orvane_windows orvane_messages orvane_library_file orvane_dos orvane_core"
  "orvane_dialogs         orvane_help orvane_windows orvane_keyboard orvane_messages
                          orvane_overlay orvane_screen orvane_dos orvane_core"
  "orvane_error_reporter  orvane_dialogs orvane_help orvane_windows orvane_keyboard
                          orvane_messages orvane_screen orvane_library_file orvane_dos orvane_core"
  "orvane_help_viewer     orvane_dialogs orvane_help orvane_windows orvane_keyboard
                          orvane_messages orvane_screen orvane_dos orvane_core"
  "orvane_fields          orvane_dialogs orvane_help orvane_windows orvane_keyboard
                          orvane_messages orvane_dos orvane_core"
  "orvane_datetime        orvane_dialogs orvane_windows orvane_keyboard orvane_messages
                          orvane_screen orvane_dos orvane_core"
  "orvane_startup         orvane_help_viewer orvane_error_reporter orvane_dialogs orvane_help
                          orvane_windows orvane_keyboard orvane_messages orvane_overlay
                          orvane_screen orvane_dos orvane_files"
  "orvane_editor          orvane_dialogs orvane_help orvane_windows orvane_keyboard
                          orvane_messages orvane_screen orvane_dos orvane_files orvane_core"
  "orvane_app             orvane_editor orvane_startup orvane_fields orvane_dialogs orvane_help
                          orvane_messages orvane_dos orvane_files orvane_core"
  "orvane                 orvane_app"
  # The data file tool reads and writes the library files the run-time reads,
  # with the program's numbers and the formats' sizes of the run-time's floors.
  "orvane_datafiles       orvane_messages orvane_screen orvane_library_file orvane_core"
  "orvane_datatool        orvane_datafiles"
)
