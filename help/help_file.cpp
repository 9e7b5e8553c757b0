#include "help/help_file.h"

#include <cstring>

#include "messages/numbers.h"
#include "messages/report.h"
#include "runtime/core/bytes.h"
#include "runtime/core/memory.h"
#include "runtime/dos/dos.h"
#include "runtime/library_file/library_file.h"
#include "runtime/library_file/library_formats.h"
#include "runtime/library_file/library_header.h"

namespace orvane {
namespace {

constexpr int kPageFixed = HelpPageLinksSize + HelpWindowDescriptorSize;
constexpr uint16_t kMaxRead = 0x7FFF;  // the most one DosRead hands over

struct HelpFileRecord {
  LibraryFile file;
  uint16_t topicCount = 0;
  char name[HelpFileNameMax + 1] = {};
};

struct HelpFiles {
  HelpFileRecord application;
  HelpFileRecord system;
  HelpFileRecord* selected = nullptr;
  bool systemHelp = false;
  uint32_t openings = 0;  // OpenHelpFiles calls so far
};
HelpFiles files;

HelpFileRecord& FileOf(HelpTopic topic) {
  return (topic & SystemHelpBit) != 0 ? files.system : files.application;
}

void CloseOne(HelpFileRecord& file) {
  if (CloseLibraryFile(&file.file) != 0) {
    ReportError(ErrorHelpFileNotClosed, LastDosError(), SeverityWarning,
                {FormatArg::Text(file.name)});
  }
}

// Opens the file named in the record; 0, or the warning's message number.
MessageNumber OpenOne(HelpFileRecord& file) {
  int16_t header = OpenLibraryFile(file.name, LibraryKindHelp, 1, 0, &file.file);
  if (header == LibraryFileNotFound) return MessageHelpFileNotFound;
  MessageNumber failure = 0;
  uint8_t count[HelpTopicCountSize];
  int16_t got = 0;
  if (header == -3) {
    failure = MessageHelpFileUnreadable;
  } else if (header != 0) {
    failure = MessageNotAHelpFile;
  } else if (!ReadLibraryFileAt(file.file, 0, count, HelpTopicCountSize, &got) ||
             got != HelpTopicCountSize) {
    failure = MessageHelpFileUnreadable;
  }
  if (failure != 0) {
    CloseOne(file);
    return failure;
  }
  file.topicCount = Little16(count);
  return 0;
}

// Seeks the selected file to base + offset; false after the report. An
// offset that takes the position past what DOS can address is a miss too.
bool SeekTo(const HelpFileRecord& file, int64_t offset) {
  int32_t got = -1;
  if (SeekLibraryFile(file.file, offset, &got)) return true;
  ReportError(ErrorSeekMissed, static_cast<int16_t>(got), SeverityError,
              {FormatArg::Text(file.name)});
  return false;
}

// Reads count bytes whole (in pieces, as one read hands over at most 0x7FFF
// bytes); false after the report of the count that came.
bool ReadWhole(const HelpFileRecord& file, void* buffer, uint16_t count) {
  uint8_t* at = static_cast<uint8_t*>(buffer);
  int done = 0;
  while (done < count) {
    int16_t got = DosRead(file.file.handle, at + done,
                          static_cast<uint16_t>(count - done > kMaxRead ? kMaxRead : count - done));
    if (got <= 0) {
      int16_t reported = got < 0 && done == 0 ? int16_t{-1} : static_cast<int16_t>(done);
      ReportError(ErrorShortRead, reported, SeverityError,
                  {FormatArg::Text(file.name), FormatArg::Word(static_cast<int16_t>(count))});
      return false;
    }
    done += got;
  }
  return true;
}

}  // namespace

void EnableSystemHelp() {
  files.systemHelp = true;
}

int16_t OpenHelpFiles(const char* applicationFileName) {
  if (files.application.file.handle != -1 || files.system.file.handle != -1) CloseHelpFiles();
  ++files.openings;  // the help context stack starts again
  files.selected = nullptr;
  int16_t result = 0;
  if (applicationFileName != nullptr && applicationFileName[0] != '\0') {
    // A longer name cannot be kept whole, and a cut one would name another file.
    MessageNumber failure = MessageHelpFileNotFound;
    if (std::strlen(applicationFileName) <= HelpFileNameMax) {
      std::strcpy(files.application.name, applicationFileName);
      failure = OpenOne(files.application);
    }
    if (failure != 0) {
      ShowMessage(failure, SeverityWarning, {FormatArg::Text(applicationFileName)});
      result = -1;
    }
  }
  if (files.systemHelp) {
    std::strcpy(files.system.name, SystemHelpFileName);
    MessageNumber failure = OpenOne(files.system);
    if (failure != 0) {
      ShowMessage(failure, SeverityWarning, {FormatArg::Text(SystemHelpFileName)});
      result = result == -1 ? -3 : -2;
    }
  }
  return result;
}

void CloseHelpFiles() {
  CloseOne(files.application);
  CloseOne(files.system);
  files.application.name[0] = '\0';
  files.selected = nullptr;
}

int32_t HelpTopicCount(HelpTopic topic) {
  const HelpFileRecord& file = FileOf(topic);
  return file.file.handle == -1 ? -1 : file.topicCount;
}

int16_t LookUpHelpTopic(HelpTopic topic, uint32_t* firstPage) {
  *firstPage = 0;
  files.selected = nullptr;
  if (topic == NoHelpTopic) return 0;
  HelpFileRecord& file = FileOf(topic);
  if (file.file.handle == -1) return 0;
  files.selected = &file;
  // Past the index lie pages, whose bytes must not pass for an entry.
  int index = topic & 0x7FFF;
  if (index >= file.topicCount) return 0;
  if (!SeekTo(file, HelpTopicCountSize + HelpIndexEntrySize * int64_t{index})) return -1;
  uint8_t entry[HelpIndexEntrySize];
  int16_t got = DosRead(file.file.handle, entry, HelpIndexEntrySize);
  if (got != HelpIndexEntrySize) {
    ReportError(ErrorShortRead, got, SeverityError,
                {FormatArg::Text(file.name), FormatArg::Word(HelpIndexEntrySize)});
    return -1;
  }
  *firstPage = Little32(entry);
  return 0;
}

int16_t ReadHelpPage(uint32_t offset, HelpPage* page) {
  *page = HelpPage{};
  if (files.selected == nullptr || files.selected->file.handle == -1) return -1;
  const HelpFileRecord& file = *files.selected;
  if (!SeekTo(file, offset)) return -1;
  uint8_t fixed[kPageFixed];
  uint8_t title[2], length[2];
  if (!ReadWhole(file, fixed, kPageFixed) || !ReadWhole(file, title, 2) ||
      !ReadWhole(file, length, 2)) {
    return -1;
  }
  // The title word cannot point at anything here: whatever it holds, the
  // page's window has no title, as help files intend with their 0.
  uint16_t textLength = Little16(length);
  char* text = static_cast<char*>(AllocateMemory(textLength + 1u));
  if (text == nullptr) {
    ReportError(ErrorNoMemory, 0, SeverityError,
                {FormatArg::Word(static_cast<int16_t>(textLength + 1))});
    return -1;
  }
  if (!ReadWhole(file, text, textLength)) {
    FreeMemory(text);
    return -1;
  }
  text[textLength] = '\0';
  page->next = Little32(fixed);
  page->previous = Little32(fixed + 4);
  page->window = DecodeWindowDescriptor(fixed + HelpPageLinksSize);
  page->length = textLength;
  page->text = text;
  return 0;
}

void ResetHelpFileForTests() {
  CloseHelpFiles();
  // The count goes on, so that a stack synchronised before still sees the
  // next opening as new.
  uint32_t openings = files.openings;
  files = HelpFiles{};
  files.openings = openings;
}

uint32_t HelpFilesOpenings() {
  return files.openings;
}

}  // namespace orvane
