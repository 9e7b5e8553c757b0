#include "tools/datafiles/overlay_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/core/bytes.h"
#include "tests/tools/datafile_checks.h"
#include "tools/datafiles/datafile.h"

namespace orvane::datafiles {
namespace {

std::vector<uint8_t> BuiltOverlay() {
  return ReadBuiltFile("$RUN.OVL");
}

// The smallest complete source: one set per table, no keys or labels; the
// body lines given are added after it.
std::string MinimalSource(const std::string& body = "") {
  // Three lines come before the line characters, and the refusal tests count on that to compute
  // the line number of the first body line. Adding a line here shifts every line they expect.
  std::string text = "library overlay 1.2\ncolour 0 17 1F 70 30 1B 71\nmono 0 07 0F 70 01 0F 09\n";
  for (int p = 0; p < OverlayLineCharCount; ++p) text += "line " + std::to_string(p) + " C4\n";
  return text + body;
}

// Reads two bytes without a bounds check, so the caller must know that at + 1 lies inside the
// image.
uint32_t Word(const std::vector<uint8_t>& bytes, std::size_t at) {
  return Little16(bytes.data() + at);
}

TEST(OverlayFile, BuiltOverlayRoundTripsByteForByte) {
  std::string summary = ExpectBuiltFileRoundTrips("$RUN.OVL");
  // A round trip alone would not show a layout the compiler would rewrite; the check only mentions
  // that in its summary, so the summary is searched for the phrase.
  EXPECT_EQ(summary.find("not in the compiler's layout"), std::string::npos) << summary;
}

TEST(OverlayFile, BuiltOverlayCarriesTheHostKeysAndTheirLabels) {
  OverlayFile file;
  Diagnostic error;
  ASSERT_TRUE(ReadOverlay(BuiltOverlay(), file, error)) << error.ToString();
  // Keys that have no character of their own are two bytes, a zero and then the scan code, as in
  // 0, 0x3B for F1; Esc, Backspace, Enter and Tab are one byte.
  struct Key {
    int number;
    std::vector<uint8_t> bytes;
    const char* label;
  } keys[] = {
      {0, {0x1B}, "Esc"},       {1, {0, 0x2D}, "Alt-X"},      {2, {0, 0x3C}, "F2"},
      {3, {0x08}, "Backspace"}, {4, {0, 0x52}, "Ins"},        {5, {0, 0x53}, "Del"},
      {6, {0, 0x3D}, "F3"},     {7, {0x0D}, "Enter"},         {8, {0, 0x3B}, "F1"},
      {9, {0, 0x3E}, "F4"},     {10, {0x09}, "Tab"},          {11, {0, 0x3F}, "F5"},
      {12, {0, 0x48}, "Up"},    {13, {0, 0x50}, "Down"},      {14, {0, 0x4B}, "Left"},
      {15, {0, 0x4D}, "Right"}, {16, {0, 0x77}, "Ctrl-Home"}, {17, {0, 0x75}, "Ctrl-End"},
      {18, {0, 0x47}, "Home"},  {19, {0, 0x4F}, "End"},       {20, {0, 0x49}, "PgUp"},
      {21, {0, 0x51}, "PgDn"},  {22, {0, 0x73}, "Ctrl-Left"}, {23, {0, 0x74}, "Ctrl-Right"},
  };
  for (const Key& k : keys) {
    const KeySequence& seq = file.keys[k.number];
    // Only the first length bytes belong to the sequence, so the fixed array is cut to that length
    // before the comparison.
    EXPECT_EQ(std::vector<uint8_t>(seq.bytes.begin(), seq.bytes.begin() + seq.length), k.bytes)
        << "key " << k.number;
    EXPECT_EQ(file.labels[k.number], k.label);
  }
  ASSERT_EQ(file.labels.size(), 34u);
  for (int k = 0; k < OverlayKeyCount; ++k) {
    EXPECT_EQ(file.keys[k].passThrough, 0) << "key " << k;
    EXPECT_EQ(file.keys[k].length > 0, k < 34) << "key " << k;  // 24 to 33 for the key list
    // No two keys share a sequence: the lower one would hide the other.
    for (int j = 0; j < k; ++j) {
      // An unused key has length 0 and equals every other unused key, so keys 34 to 59 are left
      // out of the duplicate search.
      if (file.keys[k].length == 0) break;
      EXPECT_FALSE(file.keys[j].length == file.keys[k].length &&
                   file.keys[j].bytes == file.keys[k].bytes)
          << "keys " << j << " and " << k;
    }
  }
  EXPECT_TRUE(file.code.empty());
}

// What the windows, menus and lists read from the attribute sets stays
// visible: the bar stands out from the text, a dimmed frame from a lit one,
// a marked current line from both the bar and a marked line.
TEST(OverlayFile, BuiltAttributeSetsKeepEveryStateVisible) {
  OverlayFile file;
  Diagnostic error;
  ASSERT_TRUE(ReadOverlay(BuiltOverlay(), file, error)) << error.ToString();
  for (const auto* table : {&file.colour, &file.mono}) {
    ASSERT_EQ(table->size(), 5u);  // sets 0 to 4 are in use
    for (std::size_t s = 0; s < table->size(); ++s) {
      const AttributeBytes& set = (*table)[s];
      for (uint8_t a : set) {
        EXPECT_EQ(a & 0x80, 0) << "set " << s << ": blinking";
        // Compares the three colour bits of the text with those of the background and ignores the
        // intensity bit 0x08. 0x17 passes with 7 on 1, while 0x19 fails with 1 on 1 although its
        // text is bright.
        EXPECT_NE(a & 0x07, (a >> 4) & 0x07) << "set " << s << ": text in its background";
      }
      if (s == 2 || s == 3) continue;  // boxes drawn in index 2 alone
      // The frame tests show a frame in index 1 dimming to index 0 and one in index 5 dimming to
      // index 2, so the pairs 1 and 0, 5 and 2 must differ or losing the focus would not show.
      EXPECT_NE(set[2], set[0]) << "set " << s;
      EXPECT_NE(set[1], set[0]) << "set " << s;
      EXPECT_NE(set[5], set[2]) << "set " << s;
      EXPECT_NE(set[5], set[1]) << "set " << s;
    }
  }
}

TEST(OverlayFile, CompiledLayoutIsTheLoaders) {
  std::vector<uint8_t> out;
  Diagnostic error;
  // The source gives key 59 before key 0, and key 0 has the full six bytes, the most a record
  // holds. The second mono set makes the two tables differ in size, so a mix-up of their lengths
  // moves the offsets below.
  ASSERT_TRUE(CompileSource("t.txt",
                            MinimalSource("mono 1 07 07 07 07 07 07\nkey 59 pass=02 1B 5B 41\n"
                                          "key 0 pass=58 1B 5B 31 35 3B 35\nlabel 0 \"Esc\"\n"
                                          "entry 22 0001\ncode 90 CB\n"),
                            out, error))
      << error.ToString();
  const std::size_t base = 7;
  uint32_t h[8];
  for (int i = 0; i < 8; ++i) h[i] = Word(out, base + 2 * i);
  // The eight header words take 16 bytes, so the first table starts right behind them.
  EXPECT_EQ(h[0], 16u);
  EXPECT_EQ(out[base + h[0]], 1);      // table A: one set
  // A table is one count byte and six bytes for each set: 1 + 6 = 7 for table A and 1 + 12 = 13
  // for table B. The key table therefore starts at 16 + 20 = 36.
  EXPECT_EQ(out[base + h[0] + 7], 2);  // table B right after it: two sets
  EXPECT_EQ(h[1], h[0] + 7 + 13);
  // A key record is 8 bytes: the pass value, the length and six sequence bytes padded with zeros.
  // Key 59 lies 472 bytes into the table, at file offset 7 + 36 + 472 = 515.
  const std::size_t key59 = base + h[1] + 59 * 8;
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + key59, out.begin() + key59 + 8),
            (std::vector<uint8_t>{2, 3, 0x1B, 0x5B, 0x41, 0, 0, 0}));
  // Sixty key records of 8 bytes make 480, and one byte for each of the 45 line characters
  // follows. That puts the label pool at 36 + 480 + 45 = 561.
  EXPECT_EQ(h[2], h[1] + 480);
  EXPECT_EQ(h[3], h[2] + 45);
  // This word is the size of the pool, not an offset; the entry table starts where the pool ends,
  // at 566.
  EXPECT_EQ(h[4], 5u);  // "Esc", its NUL and the empty string
  EXPECT_EQ(h[5], h[3] + h[4]);
  // Entry slots are 4 bytes apart, so slot 22 is the last of 23 and the table takes 92 bytes.
  EXPECT_EQ(Word(out, base + h[5] + 22 * 4), 1u);
  EXPECT_EQ(h[6], h[5] + 92);
  EXPECT_EQ(h[7], 2u);
  // Nothing follows the code image: 7 + 658 + 2 = 667 bytes in all.
  EXPECT_EQ(out.size(), base + h[6] + h[7]);
  EXPECT_EQ(out[base + h[6]], 0x90);

  // The longest key line, with its comment, still reads back.
  std::string source;
  ASSERT_TRUE(DecompileBinary(out, source, error)) << error.ToString();
  std::vector<uint8_t> again;
  ASSERT_TRUE(CompileSource("decompiled", source, again, error)) << error.ToString();
  EXPECT_EQ(again, out);
}

// The loader takes a table of no sets (the program then uses the other
// one), so a source may leave a table out and the binary reads back.
TEST(OverlayFile, ATableWithoutSetsIsItsCountByteAlone) {
  std::string lines;
  for (int p = 0; p < OverlayLineCharCount; ++p) lines += "line " + std::to_string(p) + " C4\n";
  const std::string colour = "colour 0 17 1F 70 30 1B 71\n", mono = "mono 0 07 0F 70 01 0F 09\n";
  struct Case {
    std::string sets;
    std::size_t a, b;
  } cases[] = {{mono, 0, 1}, {colour, 1, 0}, {"", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sets);
    std::vector<uint8_t> out;
    Diagnostic error;
    ASSERT_TRUE(CompileSource("t", "library overlay 1.2\n" + c.sets + lines, out, error))
        << error.ToString();
    // Each table keeps its count byte even when it is empty. With mono alone the tables start at
    // file offset 23, byte 23 is 0, byte 24 is 1, and the key table follows at 23 + 2 + 6 = 31.
    const std::size_t base = 7, tables = base + Word(out, base);
    EXPECT_EQ(out[tables], c.a);
    EXPECT_EQ(out[tables + 1 + 6 * c.a], c.b);
    EXPECT_EQ(base + Word(out, base + 2), tables + 2 + 6 * (c.a + c.b));  // the key table next
    std::string source;
    ASSERT_TRUE(DecompileBinary(out, source, error)) << error.ToString();
    std::vector<uint8_t> again;
    ASSERT_TRUE(CompileSource("decompiled", source, again, error)) << error.ToString();
    EXPECT_EQ(again, out);
  }
}

TEST(OverlayFile, BadSourcesAreRefusedWithLineAndReason) {
  const int body = 3 + OverlayLineCharCount + 1;  // the first line after MinimalSource
  std::string lines;
  for (int p = 0; p < OverlayLineCharCount - 1; ++p) lines += "line " + std::to_string(p) + " C4\n";
  std::string labels;
  // Label k stands on line body + k, so label 34, the 35th, is the first one refused.
  for (int k = 0; k < 35; ++k) labels += "label " + std::to_string(k) + " \"k\"\n";
  std::string sets;
  // Set 0 is already in MinimalSource, so these bring the table to 128 sets. Set s stands on line
  // body + s - 1, which puts the refused set 127 on body + 126.
  for (int s = 1; s < 128; ++s) sets += "colour " + std::to_string(s) + " 07 07 07 07 07 07\n";
  struct Case {
    std::string source;
    int line;
    std::string reason;  // a part of the reason
  } cases[] = {
      {"library overlay 1.1\n", 1, "demands 1.2"},
      {"library overlay 1.2\ncolour 0 1 2 3 4 5 6\nmono 0 1 2 3 4 5 6\n" + lines, 0,
       "line character 44 is not given"},
      {MinimalSource("colour 2 07 07 07 07 07 07\n"), body, "where set 1 comes next"},
      {MinimalSource("mono 1 07 07 07 07 07\n"), body, "6 attribute bytes"},
      {MinimalSource("mono 1 07 07 07 07 07 100\n"), body, "6 attribute bytes"},
      {MinimalSource(sets), body + 126, "at most 127 sets"},
      {MinimalSource("key 60 1B\n"), body, "0 to 59"},
      {MinimalSource("key 5 00 53\nkey 5 00 52\n"), body + 1,
       "given twice (first on line " + std::to_string(body)},
      {MinimalSource("key 5 1B 5B 31 35 3B 35 7E\n"), body, "sequence of 7 bytes; at most 6"},
      {MinimalSource("key 5 pass=00 1B\n"), body, "the flag is written pass"},
      {MinimalSource("key 5 1G\n"), body, "not a byte"},
      {MinimalSource("line 45 C4\n"), body, "position 00 to 44"},
      {MinimalSource("line 3 CD\n"), body, "line character 03 is given twice"},
      {MinimalSource("label 1 \"F1\"\n"), body, "where key 0 comes next"},
      {MinimalSource(labels), body + 34, "at most 34 labels"},
      {MinimalSource("label 0 \"\"\n"), body, "would end the label pool"},
      {MinimalSource("label 0 \"a\\x00b\"\n"), body, "\\x00"},
      {MinimalSource("label 0 \"" + std::string(20, 'x') + "\"\n"), body, "room for 19"},
      {MinimalSource("entry 3 0001\n"), body, "the code image is empty"},
      {MinimalSource("code 90\nentry 3 0001\n"), body + 1, "past the 1-byte code image"},
      {MinimalSource("entry 23 0000\n"), body, "slot 00 to 22"},
      {MinimalSource("colours 0 07 07 07 07 07 07\n"), body, "expected a colour, mono"},
  };
  for (const Case& c : cases) ExpectSourceRefused(c.source, c.line, c.reason);
}

TEST(OverlayFile, DamagedBinariesAreRefused) {
  std::vector<uint8_t> good;
  Diagnostic error;
  ASSERT_TRUE(CompileSource("t", MinimalSource("label 0 \"Esc\"\n"), good, error));
  const std::size_t base = 7;
  // Offsets come from the undamaged image, so a case can find its place even after it has
  // overwritten a header word.
  auto h = [&](int i) { return Word(good, base + 2 * i); };
  // Every case changes a fresh copy, so one kind of damage never hides another.
  auto damaged = [&](auto change) {
    std::vector<uint8_t> bytes = good;
    change(bytes);
    return bytes;
  };
  auto setWord = [](std::vector<uint8_t>& b, std::size_t at, uint32_t v) {
    PutLittle16(b.data() + at, static_cast<uint16_t>(v));
  };
  // Header word i sits at base + 2 * i: base + 8 is the pool size and base + 14 the code size.
  // "Esc" needs a pool of 5 bytes; a size of 4 keeps its NUL but cuts off the empty string that
  // ends the pool.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"version 1.1", damaged([](auto& b) { b[6] = 1; }), "wrong version"},
      {"cut in the offset header", std::vector<uint8_t>(good.begin(), good.begin() + base + 9),
       "inside the offset header"},
      {"table B of 128 sets", damaged([&](auto& b) { b[base + h(0) + 7] = 128; }),
       "holds 128 sets"},
      {"tables in the offset header", damaged([&](auto& b) { setWord(b, base, 4); }),
       "lies in the offset header"},
      {"key table past the end", damaged([&](auto& b) { setWord(b, base + 2, 0xFF00); }),
       "runs past the end"},
      {"key sequence of 7 bytes", damaged([&](auto& b) { b[base + h(1) + 5 * 8 + 1] = 7; }),
       "key 05 has a sequence of 7 bytes"},
      {"empty label pool", damaged([&](auto& b) { setWord(b, base + 8, 0); }), "no bytes"},
      {"pool without its end", damaged([&](auto& b) { setWord(b, base + 8, 4); }),
       "not ended by an empty string"},
      {"an entry with no code", damaged([&](auto& b) { b[base + h(5) + 4] = 1; }),
       "entry 01 points at 0001 but the code image is empty"},
      {"code image past the end", damaged([&](auto& b) { setWord(b, base + 14, 1); }),
       "the code image"},
  };
  for (const Case& c : cases) ExpectBinaryRefused(c.bytes, c.reason, c.what);

  // 35 labels: one more than the key label table holds.
  std::string labels;
  // The compiler itself refuses a 35th label, so the pool is filled to its limit here and the
  // extra label is put into the bytes by hand.
  for (int k = 0; k < 34; ++k) labels += "label " + std::to_string(k) + " \"k\"\n";
  ASSERT_TRUE(CompileSource("t", MinimalSource(labels), good, error)) << error.ToString();
  std::vector<uint8_t> more = good;
  std::size_t pool = base + Word(more, base + 6), size = Word(more, base + 8);
  // The last byte of the pool is the empty string that ends it, so the new label goes in just
  // before that byte; behind it, the reader would stop before reaching the label.
  more.insert(more.begin() + static_cast<std::ptrdiff_t>(pool + size - 1), {'k', 0});
  setWord(more, base + 8, static_cast<uint32_t>(size + 2));
  // Only the entry table and the code image lie behind the pool, so only their offsets move by the
  // two inserted bytes. Without this the image would be damaged in a second way and could be
  // refused for another reason.
  for (int i : {5, 6}) setWord(more, base + 2 * i, Word(more, base + 2 * i) + 2);
  std::string text;
  EXPECT_FALSE(DecompileBinary(more, text, error));
  EXPECT_NE(error.reason.find("more than 34 labels"), std::string::npos) << error.reason;
}

TEST(OverlayFile, CheckNamesALayoutTheCompilerWouldRewrite) {
  std::vector<uint8_t> bytes;
  Diagnostic error;
  ASSERT_TRUE(CompileSource("t", MinimalSource(), bytes, error));
  bytes.push_back(0xEE);  // a byte past the code image, which no reader looks at
  std::string summary;
  // The check still succeeds, since an odd layout is reported in the summary and is not an error.
  ASSERT_TRUE(CheckBinary(bytes, summary, error)) << error.ToString();
  EXPECT_NE(summary.find("not in the compiler's layout"), std::string::npos) << summary;
}

}  // namespace
}  // namespace orvane::datafiles
