// Failures of the DOS calls that the disk cannot be made to give on demand
// (a read error, a write that comes short, a close that cannot commit),
// injected through the DOS layer's fault hook. A fault hits only the handles
// opened or created on its file, so the data files keep working.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/dos/dos.h"

namespace orvane::test {

struct DosFault {
  std::string file;     // the name as the program passed it to DosOpen or DosCreate
  DosCall call;         // Read, Write, Close or Seek
  int skip = 0;         // calls on the file that still work before it fails
  int16_t result = -1;  // -1 fails; else Write takes so many bytes, Seek reports it
  uint8_t error = 31;   // LastDosError when result is -1
};

// Adds a fault; ClearDosFaults ends them all.
void InjectDosFault(const DosFault& fault);
void ClearDosFaults();

}  // namespace orvane::test
