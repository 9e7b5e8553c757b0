// The keyboard layer: input bytes from the overlay matched against the key
// sequence table into ordinary characters and logical keys, the state of
// every key, the type-ahead buffer, hot keys and the idle routine.
//
// Everything here is process-wide state: one table, one set of key states,
// one type-ahead buffer. Hot key handlers and the idle routine run on the
// reader's stack inside the reads and may read keys themselves.
#pragma once

#include <cstdint>

#include "runtime/screen/overlay_format.h"

namespace orvane {

// --- Logical keys --------------------------------------------------------------

using LogicalKey = int16_t;

constexpr int KeyCount = OverlayKeyCount;  // one entry each in the key sequence table

constexpr LogicalKey KeyLeave = 0;
constexpr LogicalKey KeyQuit = 1;
constexpr LogicalKey KeyRestore = 2;
constexpr LogicalKey KeyBackspace = 3;
constexpr LogicalKey KeyInsert = 4;
constexpr LogicalKey KeyDelete = 5;
constexpr LogicalKey KeyEdit = 6;
constexpr LogicalKey KeyReturn = 7;
constexpr LogicalKey KeyHelp = 8;
constexpr LogicalKey KeyMark = 9;
constexpr LogicalKey KeyTab = 10;
constexpr LogicalKey KeyInsertMode = 11;
constexpr LogicalKey KeyUp = 12;
constexpr LogicalKey KeyDown = 13;
constexpr LogicalKey KeyLeft = 14;
constexpr LogicalKey KeyRight = 15;
constexpr LogicalKey KeyTop = 16;
constexpr LogicalKey KeyBottom = 17;
constexpr LogicalKey KeyLineStart = 18;
constexpr LogicalKey KeyLineEnd = 19;
constexpr LogicalKey KeyPageUp = 20;
constexpr LogicalKey KeyPageDown = 21;
constexpr LogicalKey KeyWordLeft = 22;
constexpr LogicalKey KeyWordRight = 23;

// Key states.
constexpr uint8_t KeyOff = 0;      // swallowed or passed through, by the table entry
constexpr uint8_t KeyEnabled = 1;  // ReadKey delivers the key
constexpr uint8_t KeyHot = 2;      // the key's handler runs and reading goes on

// --- The key sequence table ----------------------------------------------------

// 60 entries of 8 bytes: pass-through flag, length (0..6, 0 = no sequence),
// then the sequence bytes, first byte first; the overlay file's layout.
constexpr int KeySequenceSize = OverlayKeyEntrySize;
constexpr int KeySequenceTableSize = OverlayKeyTableSize;  // 480
constexpr int MaxSequenceLength = OverlayMaxSequenceLength;

// Copies the 480-byte table (in the overlay file's layout) into the layer.
// Start-up calls it once the overlay is loaded; until then no key has a
// sequence and every byte reads as an ordinary character.
void InstallKeySequenceTable(const uint8_t* table);

// --- Reading ---------------------------------------------------------------------

// 0: an ordinary character in *byte; 1: a logical key number in *byte;
// negative: the idle routine's failure, *byte is 0x80. Waits as long as needed.
int16_t ReadKey(uint8_t* byte);

// 1: a character or an enabled key can be read without waiting; 0: not yet;
// negative: failure. Never waits; runs hot keys and drops swallowed keys.
int16_t KeyPending();

// True when input is already waiting: pending bytes, or a byte the overlay
// gives at once (kept as pending, so nothing is lost or reordered). Never
// waits; runs neither the idle routine nor hot keys.
bool InputWaiting();

// ReadKey until it gives a key (1) or fails; characters are dropped.
int16_t ReadLogicalKey(uint8_t* key);

// Reads one character or key with every key that is off enabled meanwhile.
// 0, or the failure.
int16_t WaitAnyKey();

// Reads until KeyLeave arrives (it is enabled meanwhile); everything else is
// dropped. 0, or the failure.
int16_t WaitLeaveKey();

// The next input byte, without matching. 0, or the failure (*byte 0x80).
int16_t ReadByte(uint8_t* byte);

// Sleeps until input may be waiting, at most timeoutMs (negative: no limit)
// and, while an idle routine is enabled, no longer than until its next turn.
void WaitForInput(int timeoutMs);

// --- Key states ------------------------------------------------------------------

// Keys outside 0..59 are ignored (KeyState gives KeyOff for them).
void EnableKey(LogicalKey key);
void DisableKey(LogicalKey key);
int16_t KeyState(LogicalKey key);
void EnableAllKeys();   // hot keys too
void DisableAllKeys();  // hot keys stay hot

// An EnabledKeyList: key numbers ended by 0xFF; all keys take 61 bytes.
constexpr uint8_t EndOfKeyList = 0xFF;
constexpr int EnabledKeyListSize = KeyCount + 1;

// Writes the enabled keys in ascending order, then 0xFF.
void SaveEnabledKeys(uint8_t* list);
// DisableAllKeys, then enables each listed key (a listed hot key stops being hot).
void RestoreEnabledKeys(const uint8_t* list);

// --- The type-ahead buffer ------------------------------------------------------

// Slot 0 holds the byte taken out last; at most 79 bytes are pending.
constexpr int TypeAheadSize = 80;

constexpr int16_t PushKindByte = 0;  // PushInput kind: one byte
constexpr int16_t PushKindKey = 1;   // PushInput kind: a logical key's sequence

// Puts a byte or a key's sequence in front of the pending bytes. 0, or -1
// (buffer would fill, key has no usable sequence, unknown kind).
int16_t PushInput(int16_t kind, int16_t value);

// Takes n bytes from the front (all if fewer are pending) and returns the
// last byte taken, sign-extended.
int16_t ConsumeInput(int16_t n);

// --- Hot keys ---------------------------------------------------------------------

using HotKeyHandler = void (*)();

// One saved binding; a list ends with a null handler. All keys take 61.
struct HotKeyRecord {
  HotKeyHandler handler;
  uint8_t key;
};
constexpr int HotKeyListSize = KeyCount + 1;

// Makes key hot with handler. A null handler has nothing to run, so the key
// is turned off instead: a hot key always has a handler to save and restore.
void BindHotKey(LogicalKey key, HotKeyHandler handler);
void SaveHotKeys(HotKeyRecord* records);
void ClearHotKeys();  // every hot key := KeyOff
void RestoreHotKeys(const HotKeyRecord* records);

// --- The idle routine -------------------------------------------------------------

// Runs while no input byte has arrived. Negative: the read in progress fails
// with that value. It may push input, which the read then takes.
using IdleRoutine = int16_t (*)();

// Stores the routine and its flag (nonzero: call it before each poll too)
// and enables it. A null routine is stored but never called.
void SetIdleRoutine(IdleRoutine routine, int16_t callBeforePolling);
void ClearIdleRoutine();  // disables; the routine and its flag stay stored
// Gives the stored routine and flag; returns the enabled flag.
int16_t GetIdleRoutine(IdleRoutine* routine, int16_t* callBeforePolling);

// How long a wait may last while an idle routine is enabled, so that it
// keeps getting its turn.
constexpr int IdleTurnMs = 100;

// --- Life ---------------------------------------------------------------------------

// The start-up reset: idle routine off, type-ahead buffer empty, every key
// enabled. The table, the hot key handlers and the stored idle routine stay.
// Turning the overlay's input on (OvlInputOn) is left to the start-up, which
// must report its refusal of the terminal.
void ResetKeyboard();

// For tests: everything as at process start (no table, every key off, no
// handlers, no idle routine, empty buffer).
void ResetKeyboardForTests();
// For tests: the number of pending bytes.
int PendingInputCount();

}  // namespace orvane
