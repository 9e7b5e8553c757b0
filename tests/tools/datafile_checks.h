// Checks that every kind of data file goes through: the built file reads
// back into a source that compiles to the same bytes, and bad sources and
// damaged binaries are refused with their reasons.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/files.h"
#include "tools/datafiles/datafile.h"

namespace orvane::datafiles {

inline std::vector<uint8_t> ReadBuiltFile(const std::string& name) {
  return test::FileByteVector(std::string(ORVANE_BUILD_DIR "/") + name);
}

// Decompiling the built file and compiling the result gives the same bytes,
// and the check accepts it. Gives the check's summary.
inline std::string ExpectBuiltFileRoundTrips(const std::string& name) {
  SCOPED_TRACE(name);
  std::vector<uint8_t> built = ReadBuiltFile(name);
  EXPECT_FALSE(built.empty());
  std::string source, summary;
  Diagnostic error;
  if (!DecompileBinary(built, source, error)) {
    ADD_FAILURE() << error.ToString();
    return summary;
  }
  std::vector<uint8_t> again;
  if (!CompileSource("decompiled", source, again, error)) {
    ADD_FAILURE() << error.ToString();
    return summary;
  }
  EXPECT_EQ(again, built);
  EXPECT_TRUE(CheckBinary(built, summary, error)) << error.ToString();
  return summary;
}

// The compiler refuses the source at the line given, saying why.
inline void ExpectSourceRefused(const std::string& source, int line, const std::string& reason) {
  SCOPED_TRACE(source);
  std::vector<uint8_t> out;
  Diagnostic error;
  EXPECT_FALSE(CompileSource("bad.txt", source, out, error));
  EXPECT_EQ(error.file, "bad.txt");
  EXPECT_EQ(error.line, line) << error.reason;
  EXPECT_NE(error.reason.find(reason), std::string::npos) << error.reason;
}

// Both the decompiler and the check refuse the bytes, saying why.
inline void ExpectBinaryRefused(const std::vector<uint8_t>& bytes, const std::string& reason,
                                const std::string& what) {
  SCOPED_TRACE(what);
  std::string text, summary;
  Diagnostic decompiled, checked;
  EXPECT_FALSE(DecompileBinary(bytes, text, decompiled));
  EXPECT_FALSE(CheckBinary(bytes, summary, checked));
  EXPECT_NE(decompiled.reason.find(reason), std::string::npos) << decompiled.reason;
}

}  // namespace orvane::datafiles
