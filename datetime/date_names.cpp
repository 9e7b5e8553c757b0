/*
 * Copies month, weekday and time-of-day names out of the message library into one static table and
 * hands them out by index. The date names and the time-of-day names load separately, each group at
 * its first use. NameOf only reads the table, so the matching load has to run first; until then it
 * gives null.
 */
#include "datetime/date_names.h"

#include <cstring>

#include "messages/numbers.h"
#include "messages/report.h"
#include "runtime/core/memory.h"

namespace orvane {
namespace {

struct TableInfo {
  MessageNumber first;
  int count;
  int firstIndex;  // months count from 1, the others from 0
};

// Indexed by NameTable, so the rows must keep the order of that enum.
constexpr TableInfo kTables[] = {
    {MessageFirstMonthName, 12, 1},
    {MessageFirstSecondMonthName, 12, 1},
    {MessageFirstWeekdayName, 7, 0},
    {MessageFirstTimeOfDayName, 2, 0},
};

struct LoadFlags {
  bool needLoading = true;
  bool available = true;
};

struct NamesState {
  // Twelve slots fit the longest table. A null entry was not loaded, while a message without text
  // is stored as an empty string.
  char* names[4][12] = {};
  LoadFlags dateFlags;
  LoadFlags timeFlags;
};
NamesState state;

// Copies every name of the tables in order; the first copy that cannot be
// allocated leaves it and the later entries empty.
bool Load(LoadFlags& flags, const NameTable* tables, int tableCount) {
  if (!flags.needLoading) return flags.available;
  // Cleared before the copying, so a failed load is neither tried nor reported again: later calls
  // just return false.
  flags.needLoading = false;
  flags.available = true;
  std::size_t failedSize = 0;
  for (int t = 0; t < tableCount && flags.available; ++t) {
    const TableInfo& info = kTables[tables[t]];
    for (int i = 0; i < info.count; ++i) {
      const char* text = GetMessage(static_cast<MessageNumber>(info.first + i));
      if (text == nullptr) text = "";
      const std::size_t size = std::strlen(text) + 1;
      char* copy = static_cast<char*>(AllocateMemory(size));
      if (copy == nullptr) {
        flags.available = false;
        failedSize = size;
        break;
      }
      std::memcpy(copy, text, size);
      state.names[tables[t]][i] = copy;
    }
  }
  if (!flags.available) {
    ReportError(ErrorNoMemory, 0, SeverityError,
                {FormatArg::Word(static_cast<int16_t>(failedSize))});
  }
  return flags.available;
}

}  // namespace

bool LoadDateNames() {
  constexpr NameTable tables[] = {MonthNames, SecondMonthNames, WeekdayNames};
  return Load(state.dateFlags, tables, 3);
}

bool LoadTimeOfDayNames() {
  constexpr NameTable tables[] = {TimeOfDayNames};
  return Load(state.timeFlags, tables, 1);
}

const char* NameOf(NameTable table, int index) {
  const TableInfo& info = kTables[table];
  // Month 12 gives slot 11; month 0 gives -1, which the check turns into null.
  const int slot = index - info.firstIndex;
  if (slot < 0 || slot >= info.count) return nullptr;
  return state.names[table][slot];
}

void ResetDateNamesForTests() {
  for (auto& table : state.names) {
    for (char*& name : table) FreeMemory(name);
  }
  state = NamesState{};
}

}  // namespace orvane
