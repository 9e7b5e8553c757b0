// The overlay loader over crafted overlay files, each written into a fresh
// current directory with nothing on the DOS PATH.
#include "runtime/screen/overlay_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/bytes.h"
#include "runtime/core/memory.h"
#include "runtime/dos/dos.h"
#include "support/data_files.h"
#include "support/files.h"
#include "support/module_reset.h"
#include "support/temp_dir.h"

namespace orvane {
namespace {

using test::ResetEveryModule;
using test::TempDir;
using test::WriteFileBytes;

namespace fs = std::filesystem;

using Set = std::array<uint8_t, OverlaySetSize>;

// The parts of a crafted file, in the order they are laid out.
enum Section { Tables, Keys, Lines, Pool, Entries, Code, End };

// An overlay file to write; a test changes what it needs before Bytes().
struct OverlayImage {
  std::string preamble = "Crafted overlay\r\n";  // 17 bytes: base 24, not a paragraph
  uint8_t kind = 1, major = 1, minor = 2;
  std::vector<Set> tableA = {{0x07, 0x70, 0x0F, 0x1F, 0x4F, 0x30},
                             {0x17, 0x71, 0x1F, 0x2F, 0x5F, 0x3F}};
  std::vector<Set> tableB = {{0x07, 0x70, 0x0F, 0x01, 0x70, 0x0F}};
  std::optional<uint8_t> countA, countB;  // a count byte other than the sets'
  std::vector<uint8_t> keys = Pattern(OverlayKeyTableSize, 3);
  std::vector<uint8_t> lines = Pattern(OverlayLineCharCount, 0xB0);
  // The length is given because the text holds NULs: 3 + 6 + 4 bytes for the labels and 1 for the
  // empty string that closes the pool.
  std::string pool{"F1\0Alt-X\0Esc\0\0", 14};
  std::array<uint16_t, OverlayEntryCount> entries = Offsets();
  std::vector<uint8_t> code = Pattern(100, 0x90);
  std::array<std::optional<uint16_t>, 8> word;   // an offset header word to put in place
  // The distance is signed and counts from the start of the section, so a negative one reaches
  // back into what stands before it.
  std::optional<std::pair<Section, int>> cutAt;  // the file ends there

  // Lays the sections out one after another and notes where each begins, then fills in the offset
  // header, which can only be written once those places are known. The overrides in word and cutAt
  // come last, so a test can make the header or the length disagree with contents that are
  // otherwise sound.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out(preamble.begin(), preamble.end());
    out.insert(out.end(), {0x1A, 0x01, 0x23, 0xFA, kind, major, minor});
    std::size_t base = out.size();
    // Room for eight 16-bit words. They are filled in below.
    out.resize(base + 16);
    // Positions in the whole file, not from the base. End has a place too, so the array is one
    // longer than End.
    std::size_t at[End + 1];
    auto section = [&](Section s) { at[s] = out.size(); };
    auto table = [&](const std::vector<Set>& sets, std::optional<uint8_t> count) {
      // The count byte can be made to differ from the sets that follow it. Without an override it
      // is the number of sets cut to a byte, so 128 sets give 128.
      out.push_back(count.value_or(static_cast<uint8_t>(sets.size())));
      for (const Set& set : sets) out.insert(out.end(), set.begin(), set.end());
    };
    section(Tables);
    table(tableA, countA);
    table(tableB, countB);
    section(Keys);
    out.insert(out.end(), keys.begin(), keys.end());
    section(Lines);
    out.insert(out.end(), lines.begin(), lines.end());
    section(Pool);
    out.insert(out.end(), pool.begin(), pool.end());
    section(Entries);
    for (uint16_t offset : entries) {
      // The segment word is the loader's to replace.
      out.insert(out.end(),
                 {static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8), 0xEE, 0xEE});
    }
    section(Code);
    out.insert(out.end(), code.begin(), code.end());
    section(End);

    std::size_t h[8] = {at[Tables],  at[Keys],    at[Lines], at[Pool],
                        pool.size(), at[Entries], at[Code],  code.size()};
    for (int i = 0; i < 8; ++i) {
      // Words 4 and 7 are the sizes of the pool and the code image and go in as they are; the
      // other six are offsets and lose the base. With the default preamble the tables begin at
      // file position 40 and word 0 is 40 - 24 = 16.
      std::size_t v = word[i] ? *word[i] : (i == 4 || i == 7 ? h[i] : h[i] - base);
      PutLittle16(out.data() + base + 2 * i, static_cast<uint16_t>(v));
    }
    // Cutting happens after the header is written, so the header still describes the full file and
    // the loader has to notice the missing bytes itself.
    if (cutAt) out.resize(at[cutAt->first] + cutAt->second);
    return out;
  }

  // Bytes count up from first and wrap at 256, so a copy shifted by one byte does not compare
  // equal. The default code runs from 0x90 to 0xF3.
  static std::vector<uint8_t> Pattern(std::size_t size, uint8_t first) {
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
  }
  // Each slot gets an offset of its own, 4 times its number, so that mixed-up slots show.
  static std::array<uint16_t, OverlayEntryCount> Offsets() {
    std::array<uint16_t, OverlayEntryCount> offsets;
    for (int slot = 0; slot < OverlayEntryCount; ++slot)
      offsets[slot] = static_cast<uint16_t>(4 * slot);
    return offsets;
  }
};

// Kept outside the fixture because RecordTry is a plain function and has no fixture to reach. It
// outlives a test, so SetUp clears it.
std::vector<std::string> tried;
void RecordTry(const char* name) {
  tried.push_back(name);
}

// Gives each test an empty current directory, no search path and no overlay settings from the
// user's environment, and puts the environment and directory back afterwards. The tests can
// therefore write $RUN.OVL by its bare name and know that this is the file found.
class OverlayLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // While an overlay is loaded, LoadOverlay returns 0 without looking at the file, so a test
    // must not inherit one from the test before.
    ResetEveryModule();
    for (const char* name : {"ORVANE_PATH", "ORVANE_OVERLAY_PREFIX"}) {
      // Only variables that were set are remembered. TearDown unsets both and then sets the
      // remembered ones, so one that was unset before stays unset.
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
      unsetenv(name);
    }
    ASSERT_FALSE(root_.Path().empty());
    // Has to be read before the directory changes, as TearDown returns to it.
    previous_ = fs::current_path();
    fs::current_path(root_);
    SetDosSearchDirectories("", "");
    tried.clear();
  }

  void TearDown() override {
    ResetEveryModule();
    unsetenv("ORVANE_PATH");
    unsetenv("ORVANE_OVERLAY_PREFIX");
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    fs::current_path(previous_);
  }

  // What the accessors answer when no overlay is held. The key table is checked by its first byte,
  // which is 3 in the crafted file, and the entries by slot 1, because slot 0 has the offset 0
  // even after a good load.
  static void ExpectNothingKept() {
    EXPECT_FALSE(OverlayLoaded());
    EXPECT_EQ(OverlayTableA(), nullptr);
    EXPECT_EQ(OverlayTableB(), nullptr);
    EXPECT_EQ(OverlayCodeImage(), nullptr);
    EXPECT_EQ(KeyLabelCount(), 0);
    EXPECT_EQ(KeyLabelTable()[0], nullptr);
    EXPECT_EQ(KeySequenceTable()[0], 0);
    EXPECT_EQ(OverlayEntrySlot(1).offset, 0);
  }

  TempDir root_{"overlay"};
  fs::path previous_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(OverlayLoaderTest, KeepsEveryTableOfTheFile) {
  OverlayImage image;
  WriteFileBytes("$RUN.OVL", image.Bytes());
  ASSERT_EQ(LoadOverlay(nullptr), 0);
  EXPECT_TRUE(OverlayLoaded());

  const uint8_t* a = OverlayTableA();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a[0], 2);
  // Set i begins at 1 + 6 * i, behind the count byte, so the second set is at byte 7.
  EXPECT_TRUE(std::equal(image.tableA[1].begin(), image.tableA[1].end(), a + 1 + 6));
  const uint8_t* b = OverlayTableB();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b[0], 1);
  EXPECT_TRUE(std::equal(image.tableB[0].begin(), image.tableB[0].end(), b + 1));
  EXPECT_TRUE(std::equal(image.keys.begin(), image.keys.end(), KeySequenceTable()));
  EXPECT_TRUE(std::equal(image.lines.begin(), image.lines.end(), LineCharTable()));

  ASSERT_EQ(KeyLabelCount(), 3);
  EXPECT_STREQ(KeyLabelTable()[0], "F1");
  EXPECT_STREQ(KeyLabelTable()[1], "Alt-X");
  EXPECT_STREQ(KeyLabelTable()[2], "Esc");
  // A null pointer follows the last label, so the table can be walked without the count.
  EXPECT_EQ(KeyLabelTable()[3], nullptr);

  const uint8_t* code = OverlayCodeImage();
  ASSERT_NE(code, nullptr);
  auto address = reinterpret_cast<uintptr_t>(code);
  // The entry slots hold a segment, the address divided by 16, with offsets counted from the start
  // of the code. That only works when the code begins on a multiple of 16.
  EXPECT_EQ(address % 16, 0u);
  EXPECT_EQ(OverlayCodeSize(), 100);
  EXPECT_TRUE(std::equal(image.code.begin(), image.code.end(), code));
  for (int slot = 0; slot < OverlayEntryCount; ++slot) {
    EXPECT_EQ(OverlayEntrySlot(slot).offset, 4 * slot);
    // The file's 0xEEEE has been replaced by the low 16 bits of the paragraph number, the same in
    // each slot.
    EXPECT_EQ(OverlayEntrySlot(slot).segment, static_cast<uint16_t>(address >> 4));
  }
}

TEST_F(OverlayLoaderTest, CraftedFiles) {
  using Change = std::function<void(OverlayImage&)>;
  // Makes n labels "F0", "F1" and so on, each with its NUL, and the closing empty string. For n =
  // 0 only that last NUL is left.
  auto labels = [](int n) {
    std::string pool;
    for (int i = 0; i < n; ++i) pool += "F" + std::to_string(i) + '\0';
    return pool + '\0';
  };
  // Files that end before the bytes their header promises give -1; a wrong kind or version, a
  // count that is too large or a pool that does not close properly gives -3. Each change starts
  // from a sound image, so a case tests one departure.
  struct Case {
    const char* what;
    Change change;
    int16_t result;
    int labels = -1;  // checked when not negative
  } cases[] = {
      {"version 1.1", [](OverlayImage& o) { o.minor = 1; }, -3},
      {"version 2.2", [](OverlayImage& o) { o.major = 2; }, -3},
      {"a message library", [](OverlayImage& o) { o.kind = 2; }, -3},
      {"empty file",
       [](OverlayImage& o) {
         // The tables begin at 40, behind the 24 bytes of preamble and library header and the 16
         // of offset header, so this cuts at 0. The 24 depends on the default preamble.
         o.cutAt = {{Tables, -16 - 24}};
       },
       -1},
      {"only the library header",
       [](OverlayImage& o) {
         // Leaves 24 bytes: the library header is whole and the offset header is absent.
         o.cutAt = {{Tables, -16}};
       },
       -1},
      {"offset header cut",
       [](OverlayImage& o) {
         o.cutAt = {{Tables, -1}};
       },
       -1},
      // A table of no sets is its count byte alone; the next table follows it.
      {"table A of no sets", [](OverlayImage& o) { o.tableA.clear(); }, 0},
      {"table B of no sets", [](OverlayImage& o) { o.tableB.clear(); }, 0},
      {"both tables without sets",
       [](OverlayImage& o) {
         o.tableA.clear();
         o.tableB.clear();
       },
       0},
      {"table A counts 128", [](OverlayImage& o) { o.tableA.assign(128, Set{}); }, -3},
      {"table B counts 255", [](OverlayImage& o) { o.countB = 255; }, -3},
      {"tables of 127 sets",
       [](OverlayImage& o) {
         // 127 is the largest count accepted; 128, in the case above, is refused.
         o.tableA.assign(127, Set{});
         o.tableB = o.tableA;
       },
       0},
      {"table A count past its sets",
       [](OverlayImage& o) {
         // 120 is an allowed count, so the answer is about length: 120 sets need 720 bytes and
         // only 19 follow the count byte.
         o.countA = 120;
         o.cutAt = {{Keys, 0}};
       },
       -1},
      {"table B's count byte missing",
       [](OverlayImage& o) {
         // 13 bytes are exactly table A, its count and two sets, so the file ends where table B's
         // count should stand.
         o.cutAt = {{Tables, 1 + 6 * 2}};
       },
       -1},
      {"key table cut",
       [](OverlayImage& o) {
         o.cutAt = {{Keys, 479}};
       },
       -1},
      {"line characters cut",
       [](OverlayImage& o) {
         o.cutAt = {{Lines, 44}};
       },
       -1},
      {"key table past the end", [](OverlayImage& o) { o.word[1] = 0xFFFF; }, -1},
      {"pool of one NUL", [](OverlayImage& o) { o.pool = std::string(1, '\0'); }, 0, 0},
      {"pool of 34 labels", [&](OverlayImage& o) { o.pool = labels(34); }, 0, 34},
      {"pool of 35 labels", [&](OverlayImage& o) { o.pool = labels(35); }, -3},
      {"pool without its empty string",
       [](OverlayImage& o) { o.pool = std::string("F1\0F2\0", 6); }, -3},
      {"label running past the pool", [](OverlayImage& o) { o.pool = "F1"; }, -3},
      {"pool of no bytes", [](OverlayImage& o) { o.pool.clear(); }, -3},
      {"pool cut",
       [](OverlayImage& o) {
         // The pool size in the header is still 14, and 5 bytes are there.
         o.cutAt = {{Pool, 5}};
       },
       -1},
      {"entry table cut",
       [](OverlayImage& o) {
         o.cutAt = {{Entries, 91}};
       },
       -1},
      {"code image cut",
       [](OverlayImage& o) {
         // One byte short of the 100 that the header gives.
         o.cutAt = {{Code, 99}};
       },
       -1},
      {"empty code image",
       [](OverlayImage& o) {
         o.code.clear();
         o.entries = {};
       },
       0},
      {"code image longer than one DOS read",
       [](OverlayImage& o) { o.code = OverlayImage::Pattern(40000, 1); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OverlayImage image;
    // The image is new in each round, so changes do not add up from case to case.
    c.change(image);
    WriteFileBytes("$RUN.OVL", image.Bytes());
    EXPECT_EQ(LoadOverlay(nullptr), c.result) << c.what;
    if (c.result != 0) {
      // A late failure, such as a cut code image, must also give up the tables already read before
      // it.
      ExpectNothingKept();
    } else {
      EXPECT_TRUE(OverlayLoaded()) << c.what;
      EXPECT_EQ(OverlayCodeSize(), image.code.size()) << c.what;
      EXPECT_TRUE(std::equal(image.code.begin(), image.code.end(), OverlayCodeImage())) << c.what;
      // Both tables have the same layout, so one loop checks the pairs of loaded table and source
      // sets.
      for (const auto& [table, sets] :
           {std::pair{OverlayTableA(), &image.tableA}, std::pair{OverlayTableB(), &image.tableB}}) {
        ASSERT_NE(table, nullptr) << c.what;
        EXPECT_EQ(table[0], sets->size()) << c.what;
        // Two sets are enough: the images with more than two sets that load are filled with
        // identical sets. An empty table skips the loop and is checked by its count alone.
        for (std::size_t i = 0; i < sets->size() && i < 2; ++i) {
          EXPECT_TRUE(std::equal((*sets)[i].begin(), (*sets)[i].end(), table + 1 + 6 * i))
              << c.what;
        }
      }
      EXPECT_TRUE(std::equal(image.keys.begin(), image.keys.end(), KeySequenceTable())) << c.what;
      if (c.labels >= 0) {
        EXPECT_EQ(KeyLabelCount(), c.labels) << c.what;
      }
    }
    // Without this the next LoadOverlay would return 0 for the overlay still held and the next
    // file would go unread.
    UnloadOverlay();
  }
}

TEST_F(OverlayLoaderTest, NameFromThePrefixThenAlongThePath) {
  fs::create_directory("lib");
  // Both files are in lib and none is in the current directory, so the first name tried fails and
  // the search has to go on to the path.
  WriteFileBytes("lib/$RUN.OVL", OverlayImage{}.Bytes());
  WriteFileBytes("lib/AB$RUN.OVL", OverlayImage{}.Bytes());
  setenv("ORVANE_PATH", "lib", 1);
  SetDosOpenTrace(RecordTry);

  // A prefix of five characters is used as given, and as no such file exists the result is -2.
  // With six it counts as no prefix: the buffer comes back empty and the plain name is found.
  struct Case {
    const char* prefix;  // null: the variable unset
    const char* kept;
    int16_t result;
    std::vector<std::string> names;  // the first two tried
  } cases[] = {
      {nullptr, "", 0, {"$RUN.OVL", "lib\\$RUN.OVL"}},
      {"AB", "AB", 0, {"AB$RUN.OVL", "lib\\AB$RUN.OVL"}},
      {"ABCDE", "ABCDE", -2, {"ABCDE$RUN.OVL", "lib\\ABCDE$RUN.OVL"}},
      {"ABCDEF", "", 0, {"$RUN.OVL", "lib\\$RUN.OVL"}},
  };
  for (const Case& c : cases) {
    if (c.prefix) {
      setenv("ORVANE_OVERLAY_PREFIX", c.prefix, 1);
    } else {
      unsetenv("ORVANE_OVERLAY_PREFIX");
    }
    tried.clear();
    char prefix[OverlayPrefixSize];
    // Filled with 'x' so that an unwritten buffer or a missing NUL shows in the comparison.
    std::memset(prefix, 'x', sizeof prefix);
    EXPECT_EQ(LoadOverlay(prefix), c.result) << c.kept;
    EXPECT_STREQ(prefix, c.kept);
    // A search that fails may try further names; only the first two are compared. The minimum
    // keeps resize() from adding empty names.
    tried.resize(std::min<std::size_t>(tried.size(), 2));
    EXPECT_EQ(tried, c.names) << c.kept;
    UnloadOverlay();
  }
}

TEST_F(OverlayLoaderTest, SecondCallLeavesTheFileAlone) {
  WriteFileBytes("$RUN.OVL", OverlayImage{}.Bytes());
  ASSERT_EQ(LoadOverlay(nullptr), 0);
  const uint8_t* code = OverlayCodeImage();
  // With the file gone, a second success can only come from what is already in memory.
  fs::remove("$RUN.OVL");
  SetDosOpenTrace(RecordTry);
  // A call that finds the overlay loaded does not write the prefix either, so the old text must
  // survive.
  char prefix[OverlayPrefixSize] = "keep";
  EXPECT_EQ(LoadOverlay(prefix), 0);
  EXPECT_TRUE(tried.empty());
  EXPECT_STREQ(prefix, "keep");
  EXPECT_EQ(OverlayCodeImage(), code);
}

TEST_F(OverlayLoaderTest, EveryAllocationThatFailsGivesReadFailure) {
  WriteFileBytes("$RUN.OVL", OverlayImage{}.Bytes());
  // Table A, table B, the label pool, the code image.
  for (int succeed = 0; succeed < 4; ++succeed) {
    // The given number of allocations succeed and the next one fails. With 2, both tables are
    // obtained and the label pool is not, so the loader has to give the two tables back.
    FailAllocationsAfter(succeed);
    EXPECT_EQ(LoadOverlay(nullptr), -1) << succeed;
    AllowAllocations();
    ExpectNothingKept();
  }
  // Four allocations are enough for a full load, which also shows that the loop above reached each
  // of them.
  FailAllocationsAfter(4);
  EXPECT_EQ(LoadOverlay(nullptr), 0);
}

// The file the build makes from data/overlay.txt, found along the DOS PATH.
TEST_F(OverlayLoaderTest, TheBuiltOverlayLoads) {
  test::UseBuiltDataFiles();
  ASSERT_EQ(LoadOverlay(nullptr), 0);
  // Stops the test before the count byte is read through a null pointer.
  ASSERT_NE(OverlayTableA(), nullptr);
  EXPECT_GE(OverlayTableA()[0], 1);
  EXPECT_GE(OverlayTableB()[0], 1);
  // Entries are 8 bytes apart, so key 1 is compared at + 8. Only the leading bytes are checked,
  // not the rest of an entry.
  const uint8_t esc[] = {0, 1, 0x1B}, altX[] = {0, 2, 0x00, 0x2D};  // keys 0 and 1
  EXPECT_TRUE(std::equal(std::begin(esc), std::end(esc), KeySequenceTable()));
  EXPECT_TRUE(std::equal(std::begin(altX), std::end(altX), KeySequenceTable() + 8));
  EXPECT_STREQ(KeyLabelTable()[0], "Esc");
  EXPECT_EQ(OverlayCodeSize(), 0);  // the routines are linked in
}

TEST(QuerySystemStrings, FourthStringIsThePrefix) {
  // An optional keeps apart a variable that was unset and one that was set but empty. It also
  // holds a copy, since setenv may make the pointer from getenv invalid.
  std::optional<std::string> saved;
  if (const char* value = std::getenv("ORVANE_OVERLAY_PREFIX")) saved = value;
  setenv("ORVANE_OVERLAY_PREFIX", "XT", 1);
  char strings[4][SystemStringsSize];
  // The first three strings are expected empty, and the 'x' filling shows whether a NUL was really
  // written.
  std::memset(strings, 'x', sizeof strings);
  QuerySystemStrings(strings[0], strings[1], strings[2], strings[3]);
  EXPECT_STREQ(strings[0], "");
  EXPECT_STREQ(strings[1], "");
  EXPECT_STREQ(strings[2], "");
  EXPECT_STREQ(strings[3], "XT");
  QuerySystemStrings(nullptr, nullptr, nullptr, nullptr);  // nothing to write, nothing written
  if (saved) {
    setenv("ORVANE_OVERLAY_PREFIX", saved->c_str(), 1);
  } else {
    unsetenv("ORVANE_OVERLAY_PREFIX");
  }
}

TEST(OverlayMarker, IsInTheProgramImage) {
  // Built backwards, so that this test's own text is not what it finds.
  std::string marker = "20.1 noisreV yalrevO seriuqeR=YaLrEvO";
  std::reverse(marker.begin(), marker.end());
  const std::string bytes = test::FileBytes("/proc/self/exe");
  // /proc/self/exe is the running program on Linux. The NUL is part of the search, so the text has
  // to end there and not run on into something longer.
  EXPECT_NE(bytes.find(marker + '\0'), std::string::npos);
}

}  // namespace
}  // namespace orvane
