// Files as a Linux user has them, through the Read File and Save File
// prompts on real files: the text each setting reads from a file's bytes
// and the bytes it saves back, the byte-for-byte note, the 8190 limit on the
// text as the buffer holds it, and names in UTF-8.
#include "runtime/files/file_encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/file_picker.h"
#include "app/load_file.h"
#include "app/save_file.h"
#include "file_fixture.h"
#include "messages/numbers.h"

namespace orvane::test::files {
namespace {

namespace fs = std::filesystem;

constexpr int16_t kKept = 0x01;  // the key loop's result for a changed text kept
constexpr const char* kNote = "shown and saved byte for byte";
constexpr const char* kWildcards = "Wildcards (* and ?) cannot be used";

class EncodingTest : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    text_.assign(TextBufferSize, '\0');
    std::memset(name_, 0, sizeof name_);
  }
  int16_t Load(const std::string& keys) {
    Type(keys);
    return LoadFile(name_, text_.data());
  }
  int16_t Save(const std::string& keys) {
    Type(keys);
    return SaveFile(kKept, text_.data(), name_);
  }
  std::string Text() const { return text_.data(); }
  void SetText(const std::string& text) {
    std::memset(text_.data(), 0, text_.size());
    std::memcpy(text_.data(), text.data(), text.size());
  }
  // The names in the directory, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<char> text_;
  char name_[FileNameLength + 1];
};

// Each file is read, then saved again unchanged over itself: a file read as
// characters comes back as it was, line ends and all, and so does one read
// byte for byte, which alone shows the note.
TEST_F(EncodingTest, EachSettingReadsTheBytesAndSavesThemBack) {
  const FileEncoding utf8 = FileEncoding::Utf8;
  const FileEncoding cp437 = FileEncoding::Cp437;
  const std::string mark = "\xEF\xBB\xBF";
  struct Case {
    const char* what;
    FileEncoding setting;
    std::string file;   // on the disk
    std::string text;   // in the buffer, CP437
    TextForm form;      // as the text is written back
    bool markKept;      // a byte-order mark set aside, written back first
    std::string saved;  // the file once saved again; empty: as it was
  } cases[] = {
      {"CP437 forms", utf8, "caf\xC3\xA9 na\xC3\xAFve\r\n\xE2\x94\x80\xE2\x95\x90 \xC2\xA0\xCF\x83",
       "caf\x82 na\x8Bve\n\xC4\xCD \xFF\xE5", TextForm::Utf8, false, ""},
      {"bare LF ends", utf8, "\xC3\xA9t\xC3\xA9\nend", "\x82t\x82\nend", TextForm::Utf8, false, ""},
      {"more LF ends than CR LF", utf8, "a\nb\nc\r\n", "a\nb\nc\n", TextForm::Utf8, false,
       "a\nb\nc\n"},
      {"as many of each", cp437, "a\nb\r\n", "a\nb\n", TextForm::Cp437, false, "a\r\nb\r\n"},
      {"bytes with more CR LF ends", utf8, "\xE9\r\n\xE9\r\n\xE9\n", "\xE9\n\xE9\n\xE9\n",
       TextForm::Bytes, false, "\xE9\r\n\xE9\r\n\xE9\r\n"},
      {"byte-order mark", utf8, mark + "caf\xC3\xA9\r\n", "caf\x82\n", TextForm::Utf8, true, ""},
      {"byte-order mark alone", utf8, mark, "", TextForm::Utf8, true, ""},
      {"Tab and control bytes", utf8, "\t\x01\x1B\x7F\x1F\r\n", "\t\x01\x1B\x7F\x1F\n",
       TextForm::Utf8, false, ""},
      {"ASCII only", utf8, "plain\r\n", "plain\n", TextForm::Utf8, false, ""},
      {"Latin-1, not UTF-8", utf8, "caf\xE9\r\n", "caf\xE9\n", TextForm::Bytes, false, ""},
      {"an overlong form", utf8, "\xC0\xAF\r\n", "\xC0\xAF\n", TextForm::Bytes, false, ""},
      {"a surrogate", utf8, "\xED\xA0\x80", "\xED\xA0\x80", TextForm::Bytes, false, ""},
      {"cut short at the end", utf8, "caf\xC3", "caf\xC3", TextForm::Bytes, false, ""},
      {"a stray continuation byte", utf8, "a\x80z", "a\x80z", TextForm::Bytes, false, ""},
      {"the euro, which CP437 lacks", utf8, "5 \xE2\x82\xAC\r\n", "5 \xE2\x82\xAC\n",
       TextForm::Bytes, false, ""},
      // U+263A is what byte 0x01 shows on the screen, but 0x01 is itself in
      // a text: the character has no CP437 form.
      {"the face that 0x01 shows as", utf8, "\xE2\x98\xBA", "\xE2\x98\xBA", TextForm::Bytes, false,
       ""},
      {"a mark before bytes that are not UTF-8", utf8, mark + "\xE9", mark + "\xE9",
       TextForm::Bytes, false, ""},
      {"cp437: UTF-8 is bytes", cp437, "caf\xC3\xA9\r\n", "caf\xC3\xA9\n", TextForm::Cp437, false,
       ""},
      {"cp437: a PC byte", cp437, "caf\x82\r\n", "caf\x82\n", TextForm::Cp437, false, ""},
      {"cp437: a mark is three bytes", cp437, mark + "x", mark + "x", TextForm::Cp437, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world = FileWorld{};
    Reports().clear();
    SetFileEncoding(c.setting);
    SetTextEncoding(NewTextEncoding());
    Write("text.txt", c.file);
    name_[0] = '\0';
    ASSERT_EQ(Load("text.txt[Ret]|[F1][Esc]"), 0);
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(CurrentTextEncoding().form, c.form);
    EXPECT_EQ(CurrentTextEncoding().byteOrderMark, c.markKept);
    const bool noted = c.form == TextForm::Bytes;
    ASSERT_EQ(world.sights.size(), noted ? 1u : 0u);
    for (const Sight& sight : world.sights) EXPECT_TRUE(sight.Shows(kNote));

    EXPECT_EQ(Save("[Ret]|y[Ret]"), 0);
    EXPECT_EQ(Contents("text.txt"), c.saved.empty() ? c.file : c.saved);
    EXPECT_EQ(Reports(), std::vector<Report>{});
  }
}

// The buffer ends its text at a NUL and takes a lone CR for its soft break,
// so a file holding either is refused under both settings, whatever its
// form, with a message of its own, and left as it was; the command line is
// given the same message. CR LF stays a line end.
TEST_F(EncodingTest, AFileWithANulOrALoneCrIsRefusedAndLeftAsItIs) {
  const std::string nul(1, '\0');
  const std::string mark = "\xEF\xBB\xBF";
  const char* kNul = "NUL byte (code 0)";
  const char* kLoneCr = "carriage return (CR)";
  struct Case {
    const char* what;
    std::string file;
    const char* said;  // a fragment of the refusal; null: read
    std::string text;  // as read
  } cases[] = {
      {"a NUL first", nul + "after\r\n", kNul, ""},
      {"a NUL in a line", "before" + nul + "after\r\nline2\r\n", kNul, ""},
      {"a NUL last", "end\n" + nul, kNul, ""},
      {"a NUL among UTF-8 characters", mark + "caf\xC3\xA9" + nul + "\n", kNul, ""},
      {"a NUL in a file of bytes", "caf\xE9" + nul, kNul, ""},
      {"lone CRs in a line", "a\rb\rc\r\n", kLoneCr, ""},
      {"a lone CR last", "line\r\nlast\r", kLoneCr, ""},
      {"a CR before CR LF", "a\r\r\nb\n", kLoneCr, ""},
      {"a lone CR in LF lines", "one\ntwo\rthree\n", kLoneCr, ""},
      {"a lone CR in a file of bytes", "\xE9\rx", kLoneCr, ""},
      {"a lone CR after a mark", mark + "a\rb", kLoneCr, ""},
      {"the first of both says", "cr\r then" + nul, kLoneCr, ""},
      {"CR LF ends", "one\r\ntwo\r\n", nullptr, "one\ntwo\n"},
      {"CR LF last, no CR alone", "one\r\n\r\n", nullptr, "one\n\n"},
  };
  for (FileEncoding setting : {FileEncoding::Cp437, FileEncoding::Utf8}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (setting == FileEncoding::Utf8 ? ", utf-8" : ", cp437"));
      world = FileWorld{};
      Reports().clear();
      SetFileEncoding(setting);
      SetTextEncoding(NewTextEncoding());
      Write("text.txt", c.file);
      SetText("untouched");
      name_[0] = '\0';
      const int16_t loaded = Load("text.txt[Ret]|[F1][Esc]");
      if (c.said == nullptr) {
        ASSERT_EQ(loaded, 0);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(Save("[Ret]|y[Ret]"), 0);
      } else {
        EXPECT_EQ(loaded, -1);
        EXPECT_EQ(Text(), "untouched");
        ASSERT_EQ(world.sights.size(), 1u);
        EXPECT_TRUE(world.sights[0].Shows(c.said));
        EXPECT_FALSE(world.sights[0].Shows(kNote));

        LoadRefusal refusal;
        EXPECT_EQ(ReadNamedFile(name_, text_.data(), &refusal), -1);
        EXPECT_EQ(refusal.error, 0);
        EXPECT_EQ(refusal.message, c.said == kNul ? MessageFileHoldsNul : MessageFileHoldsLoneCr);
        EXPECT_EQ(world.sights.size(), 1u);  // the caller says it
        EXPECT_EQ(Text(), "untouched");
      }
      EXPECT_EQ(Contents("text.txt"), c.file);
      EXPECT_EQ(Names(), std::vector<std::string>{"text.txt"});
      EXPECT_EQ(Reports(), std::vector<Report>{});
    }
  }
}

// What the user types is a CP437 byte in the buffer: saved as UTF-8 in a
// new text under utf-8 or a UTF-8 file, as that byte under cp437 and in a
// text read byte for byte; a new text's line ends are LF, a file's its own.
TEST_F(EncodingTest, TypedCharactersAreSavedInTheTextsForm) {
  const std::string utf8 = "caf\xC3\xA9\n\xE2\x94\x80";
  const std::string bytes = "caf\x82\n\xC4";
  const std::string bytesCrLf = "caf\x82\r\n\xC4";
  struct Case {
    const char* what;
    FileEncoding setting;
    bool newText;  // the form of a new text, else form
    TextEncoding form;
    std::string saved;
  } cases[] = {
      {"a new text under utf-8", FileEncoding::Utf8, true, {}, utf8},
      {"a new text under cp437", FileEncoding::Cp437, true, {}, bytes},
      {"a UTF-8 file with a mark",
       FileEncoding::Utf8,
       false,
       {TextForm::Utf8, true},
       "\xEF\xBB\xBF" + utf8},
      {"a file read byte for byte", FileEncoding::Utf8, false, {TextForm::Bytes, false}, bytes},
      {"a file of CR LF lines read byte for byte",
       FileEncoding::Utf8,
       false,
       {TextForm::Bytes, false, LineEnd::CrLf},
       bytesCrLf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetFileEncoding(c.setting);
    SetTextEncoding(c.newText ? NewTextEncoding() : c.form);
    SetText("caf\x82\n\xC4");
    fs::remove("typed.txt");
    name_[0] = '\0';
    EXPECT_EQ(Save("typed.txt[Ret]"), 0);
    EXPECT_EQ(Contents("typed.txt"), c.saved);
  }
}

// The limit is 8190 characters as the buffer holds them, whatever the bytes
// on the disk: a file the editor saved always reads again, one character
// more is refused with the design's message.
TEST_F(EncodingTest, TheLimitCountsTheTextsCharacters) {
  const int most = TextBufferSize - 1;
  auto repeat = [](const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
  };
  struct Case {
    const char* what;
    FileEncoding setting;
    std::string file;
    int characters;  // the text's length once loaded; -1: refused
  } cases[] = {
      {"CR LF lines", FileEncoding::Cp437, repeat("x\r\n", most / 2), most},
      {"CR LF lines, one more", FileEncoding::Cp437, repeat("x\r\n", most / 2) + "y", -1},
      {"two-byte characters", FileEncoding::Utf8, repeat("\xC3\xA9", most), most},
      {"two-byte characters, one more", FileEncoding::Utf8, repeat("\xC3\xA9", most + 1), -1},
      {"a mark and three-byte characters", FileEncoding::Utf8,
       "\xEF\xBB\xBF" + repeat("\xE2\x94\x80", most), most},
      {"a mark and three-byte characters, one more", FileEncoding::Utf8,
       "\xEF\xBB\xBF" + repeat("\xE2\x94\x80", most + 1), -1},
      {"bytes, not UTF-8", FileEncoding::Utf8, repeat("\xE9", most), most},
      {"bytes, not UTF-8, one more", FileEncoding::Utf8, repeat("\xE9", most + 1), -1},
      // Characters past a zero byte count too: the file is more than fits.
      {"a zero byte early", FileEncoding::Cp437, "a" + std::string(1, '\0') + repeat("b", most - 1),
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world = FileWorld{};
    SetFileEncoding(c.setting);
    Write("long.txt", c.file);
    std::strcpy(text_.data(), "untouched");
    name_[0] = '\0';
    // A box (the refusal, or the note of a text read byte for byte) is looked at.
    int16_t loaded = Load("long.txt[Ret]|[F1][Esc]");
    if (c.characters < 0) {
      EXPECT_EQ(loaded, -1);
      EXPECT_EQ(Text(), "untouched");
      ASSERT_EQ(world.sights.size(), 1u);
      EXPECT_TRUE(world.sights[0].Shows("The file is too large to edit."));
    } else {
      EXPECT_EQ(loaded, 0);
      EXPECT_EQ(static_cast<int>(Text().size()), c.characters);
      for (const Sight& sight : world.sights) EXPECT_TRUE(sight.Shows(kNote));
    }
  }
  EXPECT_EQ(Reports(), std::vector<Report>{});
}

// A text of LF lines, saved with CR LF, is more bytes than the buffer but
// reads again as the same text.
TEST_F(EncodingTest, ATextSavedWithCrLfReadsAgain) {
  std::string text;
  while (text.size() + 11 <= 7700) text += "0123456789\n";
  SetNewLineEnd(LineEnd::CrLf);
  SetTextEncoding(NewTextEncoding());
  SetText(text);
  EXPECT_EQ(Save("lines.txt[Ret]"), 0);
  ASSERT_GT(fs::file_size("lines.txt"), static_cast<std::uintmax_t>(TextBufferSize));
  std::strcpy(name_, "");
  EXPECT_EQ(Load("lines.txt[Ret]"), 0);
  EXPECT_EQ(Text(), text);
}

// Under utf-8 a typed name's CP437 characters are the host name's: é typed
// in the field opens café.txt, whichever case either side has; a new name
// is created in UTF-8, in lower case when typed in capitals.
TEST_F(EncodingTest, NamesAreUtf8OnTheHost) {
  SetFileEncoding(FileEncoding::Utf8);
  Write("caf\xC3\xA9.txt", "from caf\xC3\xA9\r\n");
  struct Case {
    const char* keys;
    const char* name;  // as the field holds it
  } reads[] = {
      {"caf\x82.txt[Ret]", "CAF\x82.TXT"},  // é typed: the field raises only ASCII
      {"CAF\x90.TXT[Ret]", "CAF\x90.TXT"},  // É
  };
  for (const Case& c : reads) {
    SCOPED_TRACE(c.name);
    name_[0] = '\0';
    EXPECT_EQ(Load(c.keys), 0);
    EXPECT_STREQ(name_, c.name);
    EXPECT_EQ(Text(), "from caf\x82\n");
  }

  SetTextEncoding(NewTextEncoding());
  SetText("r\x82sum\x82\n");
  name_[0] = '\0';
  EXPECT_EQ(Save("r\x82sum\x82.txt[Ret]"), 0);
  EXPECT_EQ(Contents("r\xC3\xA9sum\xC3\xA9.txt"), "r\xC3\xA9sum\xC3\xA9\n");
  name_[0] = '\0';
  EXPECT_EQ(Save("\x90t\x82.txt[Ret]"), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"caf\xC3\xA9.txt", "r\xC3\xA9sum\xC3\xA9.txt",
                                               "\xC3\xA9t\xC3\xA9.txt"}));
  EXPECT_EQ(Reports(), std::vector<Report>{});
}

// The picker lists a UTF-8 name by its CP437 characters in upper case,
// however long, and the name chosen reads that file; names without a DOS
// form stay out.
TEST_F(EncodingTest, ThePickerListsUtf8Names) {
  SetFileEncoding(FileEncoding::Utf8);
  Write("caf\xC3\xA9.txt", "caf\xC3\xA9");
  Write("zeta.txt", "z");
  Write("caf\xE9.lat", "Latin-1 name");
  Write("\xE2\x82\xAC.txt", "the euro");
  Write("na\xC3\xAFvet\xC3\xA9s.txt", "eight characters, ten bytes");
  Write("r\xC3\xA9sum\xC3\xA9 of the year.txt", "long, with blanks and accents");
  fs::create_directory("\xC3\xA9t\xC3\xA9");
  InstallFileList(PickExistingFile);
  name_[0] = '\0';
  EXPECT_EQ(Load("[Ins][F1][Down][Down][Ret]|[Ret]"), 0);
  EXPECT_STREQ(name_, "CAF\x90.TXT");
  EXPECT_EQ(Text(), "caf\x82");
  ASSERT_EQ(world.sights.size(), 1u);
  const Sight& s = world.sights[0];
  EXPECT_TRUE(s.Shows("\x90T\x90/"));
  EXPECT_TRUE(s.Shows("CAF\x90.TXT"));
  EXPECT_TRUE(s.Shows("NA\x8BVET\x90S.TXT"));
  EXPECT_TRUE(s.Shows("R\x90SUM\x90 OF THE YEAR.TXT"));
  EXPECT_TRUE(s.Shows("ZETA.TXT"));
  EXPECT_FALSE(s.Shows(".LAT"));
  EXPECT_FALSE(s.Shows("\xAC.TXT"));  // the euro's last byte

  name_[0] = '\0';
  EXPECT_EQ(Load("[Ins][Bottom][Up][Ret]|[Ret]"), 0);
  ResetLoadFileForTests();
  EXPECT_STREQ(name_, "R\x90SUM\x90 OF THE YEAR.TXT");
  EXPECT_EQ(Text(), "long, with blanks and accents");
}

// As in DOS, a trailing dot means no extension: NOTE. is the file note,
// under either setting, and no note. is made beside it.
TEST_F(EncodingTest, ATrailingDotNamesTheFileWithoutExtension) {
  for (FileEncoding setting : {FileEncoding::Cp437, FileEncoding::Utf8}) {
    SCOPED_TRACE(static_cast<int>(setting));
    SetFileEncoding(setting);
    SetTextEncoding(NewTextEncoding());
    Write("note", "old\r\n");
    SetText("new\n");
    std::strcpy(name_, "");
    EXPECT_EQ(Save("note.[Ret]|y[Ret]"), 0);
    EXPECT_EQ(Contents("note"), "new\n");  // a new text's line end
    EXPECT_EQ(Names(), std::vector<std::string>{"note"});
    name_[0] = '\0';
    EXPECT_EQ(Load("NOTE.[Ret]"), 0);
    EXPECT_EQ(Text(), "new\n");
  }
}

// A name with wildcards is refused in the Save File field before the
// overwrite question, even when it matches a file, and nothing is written.
TEST_F(EncodingTest, TheSavePromptRefusesWildcards) {
  Write("one.txt", "one\r\n");
  SetText("text\n");
  for (const char* keys : {"*.txt[Ret]|[F1][Esc]|[F1][Esc]", "one.tx?[Ret]|[F1][Esc]|[F1][Esc]"}) {
    SCOPED_TRACE(keys);
    world = FileWorld{};
    name_[0] = '\0';
    EXPECT_EQ(Save(keys), -1);
    ASSERT_EQ(world.sights.size(), 2u);
    EXPECT_TRUE(world.sights[0].Shows(kWildcards));
    EXPECT_FALSE(world.sights[0].Shows("Overwrite"));
    EXPECT_TRUE(world.sights[1].Shows(" Save File To: " + std::string(name_)));
    EXPECT_EQ(Names(), std::vector<std::string>{"one.txt"});
    EXPECT_EQ(Contents("one.txt"), "one\r\n");
  }
  EXPECT_EQ(Reports(), std::vector<Report>{});
}

}  // namespace
}  // namespace orvane::test::files
