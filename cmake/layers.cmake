# The floors of the program: one row per library (and per program), naming
# the libraries it builds on directly, lowest floor first. A row may only
# name libraries of the rows above it, so the table holds no cycle.
#
# The build sets each target's link dependencies from its row
# (orvane_link_layers in cmake/subsystem.cmake), and the layer test
# (cmake/check_layers.cmake) fails when a file includes a header of a
# library its own does not build on, directly or through the floors below,
# or when a row names a library none of its files includes.
#
# The error reporter, the help viewer and start-up sit above the dialogs
# although their folders are lower down: they draw through the layers above
# their folder, and the lower layers reach them through routines they
# install.
set(ORVANE_LAYERS
  # library              builds on
  "orvane_runtime"
  "orvane_messages        orvane_runtime"
  "orvane_keyboard        orvane_runtime"
  # A popup's opening animation gives way to keys typed ahead.
  "orvane_windows         orvane_keyboard orvane_messages orvane_runtime"
  "orvane_help            orvane_windows orvane_messages orvane_runtime"
  "orvane_dialogs         orvane_help orvane_windows orvane_keyboard orvane_messages orvane_runtime"
  "orvane_error_reporter  orvane_dialogs orvane_help orvane_windows orvane_keyboard orvane_messages
                          orvane_runtime"
  "orvane_help_viewer     orvane_dialogs orvane_help orvane_windows orvane_keyboard orvane_messages
                          orvane_runtime"
  "orvane_fields          orvane_dialogs orvane_help orvane_windows orvane_keyboard orvane_messages
                          orvane_runtime"
  "orvane_datetime        orvane_dialogs orvane_windows orvane_keyboard orvane_messages orvane_runtime"
  "orvane_startup         orvane_error_reporter orvane_help_viewer orvane_dialogs orvane_help
                          orvane_windows orvane_keyboard orvane_messages orvane_runtime"
  "orvane_editor          orvane_dialogs orvane_help orvane_windows orvane_keyboard orvane_messages
                          orvane_runtime"
  "orvane_app             orvane_startup orvane_editor orvane_fields orvane_dialogs orvane_help
                          orvane_messages orvane_runtime"
  "orvane                 orvane_app"
  # The data file tool reads and writes the library files the run-time reads,
  # with the default detail message of the program's numbers.
  "orvane_datafiles       orvane_messages orvane_runtime"
  "orvane_datatool        orvane_datafiles"
)
