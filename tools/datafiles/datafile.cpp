#include "tools/datafiles/datafile.h"

#include "runtime/library_file/library_header.h"
#include "tools/datafiles/error_file.h"
#include "tools/datafiles/help_file.h"
#include "tools/datafiles/library_file.h"
#include "tools/datafiles/message_file.h"
#include "tools/datafiles/overlay_file.h"

namespace orvane::datafiles {
namespace {

// One row per kind. All three functions must be set, since callers test only the row pointer
// before they call through it.
struct KindTools {
  int16_t kind;
  bool (*compile)(const Source&, std::vector<uint8_t>&, Diagnostic&);
  bool (*decompile)(std::span<const uint8_t>, std::string&, Diagnostic&);
  bool (*summarise)(std::span<const uint8_t>, std::string&, Diagnostic&);
};

bool SummariseMessages(std::span<const uint8_t> bytes, std::string& summary, Diagnostic& error) {
  MessageFile file;
  if (!ReadMessages(bytes, file, error)) return false;
  summary = "message library 1.0, " + std::to_string(file.texts.size()) + " texts";
  return true;
}

constexpr KindTools kTools[] = {
    {LibraryKindOverlay, CompileOverlay, DecompileOverlay, SummariseOverlay},
    {LibraryKindMessages, CompileMessages, DecompileMessages, SummariseMessages},
    {LibraryKindErrors, CompileErrors, DecompileErrors, SummariseErrors},
    {LibraryKindHelp, CompileHelp, DecompileHelp, SummariseHelp},
};

const KindTools* ToolsFor(int16_t kind) {
  for (const KindTools& t : kTools) {
    if (t.kind == kind) return &t;
  }
  return nullptr;
}

}  // namespace

// Only the first end mark in the header window counts. Three signature bytes must follow it, then
// the kind byte, then two more bytes that must exist but are not looked at. With the mark at index
// 10 the kind is byte 14, and at least 17 bytes are needed.
int16_t BinaryKind(std::span<const uint8_t> bytes) {
  std::size_t limit = bytes.size() < LibraryHeaderWindow ? bytes.size() : LibraryHeaderWindow;
  for (std::size_t i = 0; i < limit; ++i) {
    if (bytes[i] != LibraryEndMark) continue;
    if (i + 7 > limit) return -1;
    for (int k = 0; k < 3; ++k) {
      if (bytes[i + 1 + k] != LibrarySignature[k]) return -1;
    }
    // The byte is read as signed, so 0xFF gives -1, the same answer as no header.
    return static_cast<int8_t>(bytes[i + 4]);
  }
  return -1;
}

bool CompileSource(const std::string& file, const std::string& text, std::vector<uint8_t>& out,
                   Diagnostic& error) {
  Source source;
  if (!ParseSource(file, text, source, error)) return false;
  HeaderSource header;
  if (!ReadHeaderLines(source, header, error)) return false;
  // The header is read here only to pick the row; CompileErrors and CompileHelp read the header
  // lines again from the source.
  const KindTools* tools = ToolsFor(header.kind->kind);
  if (tools == nullptr) {
    return Refuse(source, source.lines[0].number,
                  std::string("the tool cannot compile ") + header.kind->name + " files yet",
                  error);
  }
  return tools->compile(source, out, error);
}

bool DecompileBinary(std::span<const uint8_t> bytes, std::string& text, Diagnostic& error) {
  const KindTools* tools = ToolsFor(BinaryKind(bytes));
  if (tools == nullptr) {
    error.reason = "not a library file of a kind the tool knows";
    return false;
  }
  return tools->decompile(bytes, text, error);
}

bool CheckBinary(std::span<const uint8_t> bytes, std::string& summary, Diagnostic& error) {
  const KindTools* tools = ToolsFor(BinaryKind(bytes));
  if (tools == nullptr) {
    error.reason = "not a library file of a kind the tool knows";
    return false;
  }
  return tools->summarise(bytes, summary, error);
}

}  // namespace orvane::datafiles
