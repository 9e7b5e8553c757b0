// Every library message number that the program asks for, and the kinds of
// the arguments its text is formatted with, so that a test can check that
// SYS$MSG.DAT has each text and that no text takes more or other arguments
// than its caller passes.
#pragma once

#include <cstdint>

namespace orvane::test {

inline constexpr uint16_t kLibraryMessagesInUse[] = {
    // Start-up failures and the quit question
    0x800A,  // overlay file not found: %s name prefix
    0x800B,  // terminal smaller than 80 x 25: no arguments
    0x8240,  // standard input or output not a terminal: no arguments
    0x8241,  // terminal type unknown: %s value of TERM
    0x8242,  // terminal cannot place the cursor: %s value of TERM
    0x800F,  // error file missing or wrong: %s error file name
    0x8010,  // error window did not open: %s error file name
    0x8047,  // quit question's start: no arguments (inserted with "%s %s")
    0x806D,  // overlay read error: %s name prefix
    0x806E,  // overlay of the wrong version: %s name prefix
    // Message library
    0x8058,  // number that cannot be registered: %X the number (16-bit)
    0x806F,  // the invalid number 0xFFFF asked for: no arguments
    0x8070,  // no text for the number asked for: no arguments
    // Error reporter: error box, error window, error file
    0x8001,  // label above the detail: no arguments
    0x8002,  // default detail: none (it gets whatever the error passes)
    0x8003,  // label above the first line: no arguments
    0x8004,  // error window title: no arguments
    0x8005,  // severity line, severity 1: no arguments
    0x8006,  // label above the severity line: no arguments
    0x8007,  // severity line, severity 3 and others: no arguments
    0x8008,  // severity line, severity 2: no arguments
    0x801B,  // continue line (also message boxes, help keys): no arguments
    0x8071,  // error text when the error file fails: no arguments
    0x8072,  // error number without an entry: no arguments
    0x810F,  // first line: %s error text, %d system code
    // Attribute sets
    0x80C6,  // set stack full: %u set number
    0x80C7,  // set stack empty: no arguments
    // Edit window
    0x804F,  // text longer than the buffer: no arguments
    0x8050,  // restore question (also the field editor): no arguments
    0x8051,  // keep question on leaving: no arguments
    0x8052,  // nothing cut yet: no arguments
    0x8053,  // no room: no arguments
    0x8054,  // a block is marked: no arguments
    0x8055,  // no memory for the cut block: no arguments
    0x8056,  // the marked block is empty: no arguments
    // Menus
    0x81A4,  // menu does not fit: no arguments
    // List boxes
    0x80B6,  // current item not in the list: %s item text
    // Message boxes and notes
    0x800D,  // note text: no arguments
    // Yes/no questions
    0x8009,  // no answer: no arguments
    0x800E,  // yes answer: no arguments
    // Field editor
    0x8185,  // keep question on leaving a changed entry: no arguments
    // Help files and help context stack
    0x805B,  // help file not found: %s file name
    0x805C,  // help file unreadable: %s file name
    0x805D,  // not a help file of version 1.0: %s file name
    0x80BB,  // help stack full: %X topic
    0x80BC,  // help stack empty: no arguments
    0x80BD,  // topic beyond its file: %X topic, %u topic count
    // Help viewer: no-help box, brief messages, help key summary, key list
    0x805E,  // no-help box text: no arguments
    0x8060,  // brief message, PgUp or PgDn in the no-help box: no arguments
    0x8061,  // brief message, first page: no arguments
    0x8062,  // brief message, last page: no arguments
    0x8063,  // help key summary heading: no arguments
    0x80B2,  // key list heading: no arguments
    0x80B3,  // brief message, help key in the key list: no arguments
    // help key summary and key list, key names and meanings: no arguments
    0x8064,
    0x8065,
    0x8066,
    0x8067,
    0x8068,
    0x8069,
    0x806A,
    0x806B,
    0x8073,
    0x8074,
    0x8075,
    0x8076,
    0x8077,
    0x8078,
    0x8079,
    0x807A,
    0x807B,
    0x807C,
    0x807D,
    0x807E,
    0x807F,
    0x8080,
    0x8081,
    0x8083,
    0x8084,
    0x8085,
    0x8086,
    0x8087,
    0x8088,
    0x8089,
    0x808A,
    0x808B,
    0x808C,
    0x808D,
    0x808E,
    0x808F,
    0x8090,
    0x8091,
    0x8092,
    0x8093,
    0x8094,
    0x8095,
    0x8096,
    0x8097,
    0x8098,
    0x8099,
    0x809A,
    0x809B,
    0x809C,
    0x809D,
    0x809E,
    0x809F,
    0x80A0,
    0x80A1,
    0x80A2,
    0x80A3,
    0x80A4,
    0x80A5,
    0x80A6,
    0x80A7,
    0x80A8,
    0x80A9,
    0x80AA,
    0x80AB,
    0x80AC,
    0x80AD,
    0x80AE,
    0x80AF,
    0x80B0,
    0x80B1,
    0x80B9,
    0x80BA,
    // Date and time formatting
    // month names, January to December: no arguments
    0x802E,
    0x802F,
    0x8030,
    0x8031,
    0x8032,
    0x8033,
    0x8034,
    0x8035,
    0x8036,
    0x8037,
    0x8038,
    0x8039,
    // weekday names, Sunday to Saturday: no arguments
    0x803A,
    0x803B,
    0x803C,
    0x803D,
    0x803E,
    0x803F,
    0x8040,
    // time-of-day names, before and from noon: no arguments
    0x8107,
    0x8108,
    // second (short) month names, January to December: no arguments
    0x8197,
    0x8198,
    0x8199,
    0x819A,
    0x819B,
    0x819C,
    0x819D,
    0x819E,
    0x819F,
    0x81A0,
    0x81A1,
    0x81A2,
    // Clock line
    0x8162,  // texts too long for the band: no arguments
    // Error details of SYS$ERR.DAT: the window manager, damaged data files,
    // lists, memory, help files, fields, DOS file errors, reading and saving
    0x8200,
    0x8201,
    0x8202,
    0x8203,
    0x8204,
    0x8205,
    0x8206,
    0x8207,
    0x8208,
    0x8209,
    0x820A,
    0x820B,
    0x820C,
    0x820D,
    0x820E,
    0x820F,
    0x8210,
    0x8211,
    0x8212,
    0x8213,
    0x8214,
    0x8215,
    0x8216,
    0x8217,
    0x8218,
    0x8219,
    0x821A,
    0x8220,
    0x8221,
    0x8222,
    0x8223,
    0x8224,
    0x8225,
    0x8226,
    0x8227,
    0x8228,
    0x8229,
    0x822A,
};

// Argument kinds in order: 's' a string, 'd' a 16-bit integer, 'l' a 32-bit
// value; "" for a text that takes none.
struct MessageArgs {
  uint16_t number;
  const char* kinds;
};

inline constexpr MessageArgs kMessageArguments[] = {
    // Start-up failures and the quit question
    {0x800A, "s"},
    {0x800B, ""},
    {0x8240, ""},
    {0x8241, "s"},
    {0x8242, "s"},
    {0x800F, "s"},
    {0x8010, "s"},
    {0x8047, ""},
    {0x806D, "s"},
    {0x806E, "s"},
    // Message library
    {0x8058, "d"},
    {0x806F, ""},
    {0x8070, ""},
    // Error reporter
    {0x8001, ""},
    {0x8002, ""},
    {0x8003, ""},
    {0x8004, ""},
    {0x8005, ""},
    {0x8006, ""},
    {0x8007, ""},
    {0x8008, ""},
    {0x801B, ""},
    {0x8071, ""},
    {0x8072, ""},
    {0x810F, "sd"},
    // Attribute sets
    {0x80C6, "d"},
    {0x80C7, ""},
    // Edit window
    {0x804F, ""},
    {0x8050, ""},
    {0x8051, ""},
    {0x8052, ""},
    {0x8053, ""},
    {0x8054, ""},
    {0x8055, ""},
    {0x8056, ""},
    // Menus, list boxes, message boxes, yes/no questions, field editor
    {0x81A4, ""},
    {0x80B6, "s"},
    {0x800D, ""},
    {0x8009, ""},
    {0x800E, ""},
    {0x8185, ""},
    // Help files and help context stack
    {0x805B, "s"},
    {0x805C, "s"},
    {0x805D, "s"},
    {0x80BB, "d"},
    {0x80BC, ""},
    {0x80BD, "dd"},
    // Help viewer
    {0x805E, ""},
    {0x8060, ""},
    {0x8061, ""},
    {0x8062, ""},
    {0x8063, ""},
    {0x8064, ""},
    {0x8065, ""},
    {0x8066, ""},
    {0x8067, ""},
    {0x8068, ""},
    {0x8069, ""},
    {0x806A, ""},
    {0x806B, ""},
    {0x8073, ""},
    {0x8074, ""},
    {0x8075, ""},
    {0x8076, ""},
    {0x8077, ""},
    {0x8078, ""},
    {0x8079, ""},
    {0x807A, ""},
    {0x807B, ""},
    {0x807C, ""},
    {0x807D, ""},
    {0x807E, ""},
    {0x807F, ""},
    {0x8080, ""},
    {0x8081, ""},
    {0x8083, ""},
    {0x8084, ""},
    {0x8085, ""},
    {0x8086, ""},
    {0x8087, ""},
    {0x8088, ""},
    {0x8089, ""},
    {0x808A, ""},
    {0x808B, ""},
    {0x808C, ""},
    {0x808D, ""},
    {0x808E, ""},
    {0x808F, ""},
    {0x8090, ""},
    {0x8091, ""},
    {0x8092, ""},
    {0x8093, ""},
    {0x8094, ""},
    {0x8095, ""},
    {0x8096, ""},
    {0x8097, ""},
    {0x8098, ""},
    {0x8099, ""},
    {0x809A, ""},
    {0x809B, ""},
    {0x809C, ""},
    {0x809D, ""},
    {0x809E, ""},
    {0x809F, ""},
    {0x80A0, ""},
    {0x80A1, ""},
    {0x80A2, ""},
    {0x80A3, ""},
    {0x80A4, ""},
    {0x80A5, ""},
    {0x80A6, ""},
    {0x80A7, ""},
    {0x80A8, ""},
    {0x80A9, ""},
    {0x80AA, ""},
    {0x80AB, ""},
    {0x80AC, ""},
    {0x80AD, ""},
    {0x80AE, ""},
    {0x80AF, ""},
    {0x80B0, ""},
    {0x80B1, ""},
    {0x80B2, ""},
    {0x80B3, ""},
    {0x80B9, ""},
    {0x80BA, ""},
    // Date and time formatting
    {0x802E, ""},
    {0x802F, ""},
    {0x8030, ""},
    {0x8031, ""},
    {0x8032, ""},
    {0x8033, ""},
    {0x8034, ""},
    {0x8035, ""},
    {0x8036, ""},
    {0x8037, ""},
    {0x8038, ""},
    {0x8039, ""},
    {0x803A, ""},
    {0x803B, ""},
    {0x803C, ""},
    {0x803D, ""},
    {0x803E, ""},
    {0x803F, ""},
    {0x8040, ""},
    {0x8107, ""},
    {0x8108, ""},
    {0x8197, ""},
    {0x8198, ""},
    {0x8199, ""},
    {0x819A, ""},
    {0x819B, ""},
    {0x819C, ""},
    {0x819D, ""},
    {0x819E, ""},
    {0x819F, ""},
    {0x81A0, ""},
    {0x81A1, ""},
    {0x81A2, ""},
    // Clock line
    {0x8162, ""},
    // Error details: each takes at most what its error's callers pass
    {0x8200, ""},
    {0x8201, ""},
    {0x8202, ""},
    {0x8203, "s"},
    {0x8204, "s"},
    {0x8205, "sd"},
    {0x8206, ""},
    {0x8207, ""},
    {0x8208, ""},
    {0x8209, ""},
    {0x820A, "d"},
    {0x820B, "s"},
    {0x820C, ""},
    {0x820D, ""},
    {0x820E, ""},
    {0x820F, ""},
    {0x8210, "s"},
    {0x8211, "s"},
    {0x8212, "s"},
    {0x8213, "s"},
    {0x8214, "s"},
    {0x8215, "s"},
    {0x8216, "s"},
    {0x8217, "s"},
    {0x8218, "s"},
    {0x8219, "s"},
    {0x821A, "s"},
    {0x8220, "s"},
    {0x8221, "s"},
    {0x8222, "s"},
    {0x8223, "s"},
    {0x8224, "s"},
    {0x8225, "sd"},
    {0x8226, "s"},
    {0x8227, "ss"},
    {0x8228, "ss"},
    {0x8229, "ss"},
    {0x822A, "ss"},
};

}  // namespace orvane::test
