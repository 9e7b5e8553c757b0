// orvane-data: compiles the readable sources of the library files and
// decompiles or checks the binaries.
//
//   orvane-data compile SOURCE OUTPUT
//   orvane-data decompile BINARY [SOURCE]    (standard output without SOURCE)
//   orvane-data --check BINARY
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/datafiles/datafile.h"

namespace {

using orvane::datafiles::Diagnostic;

// Binary mode keeps line-ending translation away from the bytes, which matters because the same
// reader serves sources and binaries.
bool ReadWhole(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Writes through a temporary name so a failed run never leaves half a file.
bool WriteWhole(const std::string& path, const void* data, std::size_t size) {
  // The temporary lies beside the output, so the rename stays within one directory and need not
  // cross file systems.
  std::string temporary = path + ".tmp";
  {
    // The inner block ends before the rename so that the stream's destructor has flushed and
    // closed the file by then.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.good()) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// Status 2 marks a wrong command line; Fail gives 1 for an operation that was refused.
int Usage() {
  std::cerr << "usage: orvane-data compile SOURCE OUTPUT\n"
               "       orvane-data decompile BINARY [SOURCE]\n"
               "       orvane-data --check BINARY\n";
  return 2;
}

int ReportFailure(const Diagnostic& error) {
  std::cerr << "orvane-data: " << error.ToString() << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  const std::string& command = args[0];

  if (command == "compile" && args.size() == 3) {
    std::string text;
    if (!ReadWhole(args[1], text)) return ReportFailure({args[1], 0, "cannot read the source"});
    std::vector<uint8_t> bytes;
    Diagnostic error;
    if (!orvane::datafiles::CompileSource(args[1], text, bytes, error)) return ReportFailure(error);
    if (!WriteWhole(args[2], bytes.data(), bytes.size())) {
      return ReportFailure({args[2], 0, "cannot write the output"});
    }
    return 0;
  }
  if ((command == "decompile" && (args.size() == 2 || args.size() == 3)) ||
      (command == "--check" && args.size() == 2)) {
    std::string content;
    if (!ReadWhole(args[1], content)) return ReportFailure({args[1], 0, "cannot read the file"});
    std::vector<uint8_t> bytes(content.begin(), content.end());
    Diagnostic error;
    error.file = args[1];
    std::string text;
    if (command == "--check") {
      if (!orvane::datafiles::CheckBinary(bytes, text, error)) return ReportFailure(error);
      std::cout << args[1] << ": " << text << ", ok\n";
      return 0;
    }
    if (!orvane::datafiles::DecompileBinary(bytes, text, error)) return ReportFailure(error);
    if (args.size() == 2) {
      std::cout << text;
      return std::cout.good() ? 0 : 1;
    }
    return WriteWhole(args[2], text.data(), text.size())
               ? 0
               : ReportFailure({args[2], 0, "cannot write"});
  }
  return Usage();
}
