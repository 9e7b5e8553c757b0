// The files' encoding: which setting the variable and the locale choose,
// CP437 against UTF-8 and case checked against the C library's own tables,
// and the conversions' bounds, which the rescue of a text relies on.
#include "runtime/files/file_encoding.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <clocale>
#include <cstring>
#include <cwctype>
#include <string>

#include "runtime/core/cp437.h"
#include "support/module_reset.h"

namespace orvane {
namespace {

class FileEncodingTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetEveryModule(); }
  void TearDown() override { test::ResetEveryModule(); }
};

TEST_F(FileEncodingTest, TheVariableOverridesTheLocaleAndNamesOnlyTwoEncodings) {
  constexpr FileEncoding kUntouched = static_cast<FileEncoding>(9);
  struct Case {
    const char* value;
    const char* codeset;
    bool accepted;
    FileEncoding setting;
  } cases[] = {
      {nullptr, "UTF-8", true, FileEncoding::Utf8},
      {nullptr, "utf8", true, FileEncoding::Utf8},
      {nullptr, "ANSI_X3.4-1968", true, FileEncoding::Cp437},
      {nullptr, "ISO-8859-1", true, FileEncoding::Cp437},
      {nullptr, nullptr, true, FileEncoding::Cp437},
      {"utf-8", "ANSI_X3.4-1968", true, FileEncoding::Utf8},
      {"UTF-8", "ANSI_X3.4-1968", true, FileEncoding::Utf8},
      {"cp437", "UTF-8", true, FileEncoding::Cp437},
      {"CP437", "UTF-8", true, FileEncoding::Cp437},
      {"utf8", "UTF-8", false, kUntouched},
      {"latin1", "UTF-8", false, kUntouched},
      {"", "UTF-8", false, kUntouched},
      {"utf-8 ", "UTF-8", false, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value ? c.value : "(unset)") + " / " +
                 (c.codeset ? c.codeset : "(none)"));
    FileEncoding setting = kUntouched;
    EXPECT_EQ(ChooseFileEncoding(c.value, c.codeset, &setting), c.accepted);
    EXPECT_EQ(setting, c.setting);
  }
}

// The converter and case functions of the C library in a UTF-8 locale are
// the reference: every byte's UTF-8 form, and each letter's other case
// where CP437 has it.
TEST_F(FileEncodingTest, Cp437AgreesWithTheCLibrary) {
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  iconv_t toUtf8 = iconv_open("UTF-8", "CP437");
  ASSERT_NE(toUtf8, reinterpret_cast<iconv_t>(-1));
  auto reference = [&](uint8_t byte) {
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* from = in;
    char* to = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    EXPECT_NE(iconv(toUtf8, &from, &inLeft, &to, &outLeft), static_cast<std::size_t>(-1));
    return std::string(out, sizeof out - outLeft);
  };
  auto wide = [](const std::string& utf8) {
    wchar_t c = 0;
    std::mbstate_t state{};
    std::mbrtowc(&c, utf8.data(), utf8.size(), &state);
    return c;
  };
  // The byte whose character is c, or -1.
  auto byteOf = [&](wchar_t c) {
    for (int b = 0; b < 256; ++b) {
      if (wide(reference(static_cast<uint8_t>(b))) == c) return b;
    }
    return -1;
  };
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const auto byte = static_cast<uint8_t>(b);
    const std::string utf8 = reference(byte);
    char out[3];
    const int length = Cp437ToUtf8(byte, out);
    EXPECT_EQ(std::string(out, length), utf8);
    uint8_t back = 0xAA;
    EXPECT_EQ(Utf8ToCp437(utf8.data(), static_cast<int>(utf8.size()), &back), length);
    EXPECT_EQ(back, byte);

    const wchar_t c = wide(utf8);
    const int upper = byteOf(static_cast<wchar_t>(std::towupper(c)));
    const int lower = byteOf(static_cast<wchar_t>(std::towlower(c)));
    EXPECT_EQ(Cp437Upper(byte), upper >= 0 ? upper : b);
    EXPECT_EQ(Cp437Lower(byte), lower >= 0 ? lower : b);
  }
  iconv_close(toUtf8);
  std::setlocale(LC_CTYPE, saved.c_str());
}

TEST_F(FileEncodingTest, OnlyValidUtf8OfACp437CharacterDecodes) {
  struct Case {
    const char* what;
    std::string bytes;
    int taken;  // 0: refused
    uint8_t byte;
  } cases[] = {
      {"ASCII", "A", 1, 'A'},
      {"NUL", std::string(1, '\0'), 1, 0},
      {"two bytes", "\xC3\xA9", 2, 0x82},
      {"three bytes", "\xE2\x96\x91", 3, 0xB0},
      {"only the first character", "\xC3\xA9\xC3\xA9", 2, 0x82},
      {"no CP437 form", "\xE2\x82\xAC", 0, 0},
      {"four bytes", "\xF0\x9F\x98\x80", 0, 0},
      {"overlong NUL", "\xC0\x80", 0, 0},
      {"overlong three bytes", "\xE0\x83\xA9", 0, 0},
      {"surrogate", "\xED\xA0\x80", 0, 0},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
      {"cut short", "\xE2\x96", 0, 0},
      {"a continuation byte first", "\xA9", 0, 0},
      {"an ASCII byte where a continuation belongs",
       "\xC3"
       "A",
       0, 0},
      {"0xFF", "\xFF", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t byte = 0;
    EXPECT_EQ(Utf8ToCp437(c.bytes.data(), static_cast<int>(c.bytes.size()), &byte), c.taken);
    EXPECT_EQ(byte, c.taken > 0 ? c.byte : 0);
  }
}

// EncodeText writes no byte past its capacity and always gives the size of
// the whole, so a caller can size a buffer, or write a text in pieces.
TEST_F(FileEncodingTest, EncodingKeepsToTheCapacityAndJoinsPieces) {
  const std::string text = "caf\x82\nsoft\rbreak\n\xC4";
  const std::string utf8 = "caf\xC3\xA9\r\nsoft break\r\n\xE2\x94\x80";
  const TextEncoding marked{TextForm::Utf8, true, LineEnd::CrLf};
  const int whole = EncodeText(text.data(), static_cast<int>(text.size()), marked, nullptr, 0);
  ASSERT_EQ(whole, static_cast<int>(3 + utf8.size()));
  for (int capacity : {0, 1, 3, 5, whole - 1, whole, whole + 4}) {
    SCOPED_TRACE(capacity);
    std::string out(whole + 8, '#');
    EXPECT_EQ(EncodeText(text.data(), static_cast<int>(text.size()), marked, out.data(), capacity),
              whole);
    const int written = capacity < whole ? capacity : whole;
    EXPECT_EQ(out.substr(0, written), ("\xEF\xBB\xBF" + utf8).substr(0, written));
    EXPECT_EQ(out.substr(written), std::string(whole + 8 - written, '#'));
  }
  // The gap of an edit buffer splits the text: the second piece without the mark.
  for (std::size_t split = 0; split <= text.size(); ++split) {
    char out[64];
    int first = EncodeText(text.data(), static_cast<int>(split), marked, out, sizeof out);
    int second =
        EncodeText(text.data() + split, static_cast<int>(text.size() - split),
                   {TextForm::Utf8, false, LineEnd::CrLf}, out + first, sizeof out - first);
    EXPECT_EQ(std::string(out, first + second), "\xEF\xBB\xBF" + utf8) << split;
  }
  // Bytes forms write each byte as it is, the mark never.
  for (TextForm form : {TextForm::Cp437, TextForm::Bytes}) {
    char out[64];
    int n = EncodeText(text.data(), static_cast<int>(text.size()), {form, true, LineEnd::CrLf}, out,
                       sizeof out);
    EXPECT_EQ(std::string(out, n), "caf\x82\r\nsoft break\r\n\xC4");
  }
}

// DecodeText writes at most capacity - 1 characters and the zero, and counts
// the whole file, so that a caller sees a text that does not fit.
TEST_F(FileEncodingTest, DecodingKeepsToTheCapacityAndCountsTheWhole) {
  SetFileEncoding(FileEncoding::Utf8);
  const std::string file = "\xC3\xA9\xC3\xA9\r\nab";  // 5 characters
  for (int capacity : {0, 1, 3, 6, 7}) {
    SCOPED_TRACE(capacity);
    std::string text(8, '#');
    TextEncoding form;
    EXPECT_EQ(DecodeText(file.data(), static_cast<int>(file.size()),
                         capacity > 0 ? text.data() : nullptr, capacity, &form),
              5);
    EXPECT_EQ(form.form, TextForm::Utf8);
    if (capacity == 0) continue;
    const int written = capacity - 1 < 5 ? capacity - 1 : 5;
    EXPECT_EQ(text.substr(0, written), std::string("\x82\x82\nab").substr(0, written));
    EXPECT_EQ(text[written], '\0');
    EXPECT_EQ(text.substr(written + 1), std::string(7 - written, '#'));
  }
}

// The buffer cannot hold a NUL, nor a CR that is not part of CR LF: the
// first of them is found wherever it stands; a CR LF is a line end.
TEST_F(FileEncodingTest, FindsTheFirstByteTheBufferCannotHold) {
  const std::string nul(1, '\0');
  struct Case {
    const char* what;
    std::string bytes;
    UnheldByte found;
  } cases[] = {
      {"nothing", "", UnheldByte::None},
      {"LF and CR LF ends", "a\nb\r\nc\r\n", UnheldByte::None},
      {"UTF-8 and bytes", "caf\xC3\xA9 \xE9\xFF\r\n", UnheldByte::None},
      {"a NUL alone", nul, UnheldByte::Nul},
      {"a NUL first", nul + "abc", UnheldByte::Nul},
      {"a NUL in the middle", "ab" + nul + "c\r\n", UnheldByte::Nul},
      {"a NUL last", "abc\r\n" + nul, UnheldByte::Nul},
      {"a CR alone", "\r", UnheldByte::LoneCr},
      {"a CR in the middle", "a\rb\r\n", UnheldByte::LoneCr},
      {"a CR last", "a\r\nb\r", UnheldByte::LoneCr},
      {"a CR before CR LF", "a\r\r\n", UnheldByte::LoneCr},
      {"an LF before a CR", "a\n\rb", UnheldByte::LoneCr},
      {"a NUL before a CR", "a" + nul + "\r", UnheldByte::Nul},
      {"a CR before a NUL", "a\r" + nul, UnheldByte::LoneCr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FindUnheldByte(c.bytes.data(), static_cast<int>(c.bytes.size())), c.found);
  }
  // The count ends the search: a CR LF cut after its CR is a lone CR.
  EXPECT_EQ(FindUnheldByte("ab\r\n", 3), UnheldByte::LoneCr);
  EXPECT_EQ(FindUnheldByte("ab\0", 2), UnheldByte::None);
}

TEST_F(FileEncodingTest, TheLineEndsVariableNamesOnlyTwoEnds) {
  constexpr LineEnd kUntouched = static_cast<LineEnd>(9);
  struct Case {
    const char* value;
    bool accepted;
    LineEnd setting;
  } cases[] = {
      {nullptr, true, LineEnd::Lf},  {"lf", true, LineEnd::Lf},     {"LF", true, LineEnd::Lf},
      {"crlf", true, LineEnd::CrLf}, {"CrLf", true, LineEnd::CrLf}, {"", false, kUntouched},
      {"cr lf", false, kUntouched},  {"dos", false, kUntouched},    {"lf ", false, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    LineEnd setting = kUntouched;
    EXPECT_EQ(ChooseLineEnds(c.value, &setting), c.accepted);
    EXPECT_EQ(setting, c.setting);
  }
}

// A file comes back with the line ends it was read with: the ends most of
// its lines have (CR LF on a tie), those of new texts when none ends, a
// final end or its absence as read. The text holds LF either way.
TEST_F(FileEncodingTest, AFileIsWrittenBackWithItsOwnLineEnds) {
  struct Case {
    const char* file;
    LineEnd newTexts;
    const char* text;
    LineEnd read;
    const char* back;
  } cases[] = {
      {"", LineEnd::Lf, "", LineEnd::Lf, ""},
      {"", LineEnd::CrLf, "", LineEnd::CrLf, ""},
      {"no end", LineEnd::Lf, "no end", LineEnd::Lf, "no end"},
      {"no end", LineEnd::CrLf, "no end", LineEnd::CrLf, "no end"},
      {"one\ntwo\n", LineEnd::CrLf, "one\ntwo\n", LineEnd::Lf, "one\ntwo\n"},
      {"one\ntwo", LineEnd::CrLf, "one\ntwo", LineEnd::Lf, "one\ntwo"},
      {"one\r\ntwo\r\n", LineEnd::Lf, "one\ntwo\n", LineEnd::CrLf, "one\r\ntwo\r\n"},
      {"one\r\ntwo", LineEnd::Lf, "one\ntwo", LineEnd::CrLf, "one\r\ntwo"},
      {"a\nb\nc\r\n", LineEnd::CrLf, "a\nb\nc\n", LineEnd::Lf, "a\nb\nc\n"},
      {"a\r\nb\r\nc\n", LineEnd::Lf, "a\nb\nc\n", LineEnd::CrLf, "a\r\nb\r\nc\r\n"},
      {"tie\nend\r\n", LineEnd::Lf, "tie\nend\n", LineEnd::CrLf, "tie\r\nend\r\n"},
      // A lone CR is no line end: the buffer's soft break, saved as a blank.
      {"lone\rcr\n", LineEnd::CrLf, "lone\rcr\n", LineEnd::Lf, "lone cr\n"},
      {"\r\r\n\n", LineEnd::Lf, "\r\n\n", LineEnd::CrLf, " \r\n\r\n"},
  };
  for (FileEncoding setting : {FileEncoding::Cp437, FileEncoding::Utf8}) {
    SetFileEncoding(setting);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::PrintToString(std::string(c.file)));
      SetNewLineEnd(c.newTexts);
      char text[32];
      TextEncoding form;
      const int count =
          DecodeText(c.file, static_cast<int>(std::strlen(c.file)), text, sizeof text, &form);
      EXPECT_EQ(std::string(text, count), c.text);
      EXPECT_EQ(form.lineEnd, c.read);
      char back[64];
      const int n = EncodeText(text, count, form, back, sizeof back);
      EXPECT_EQ(std::string(back, n), c.back);
    }
  }
}

TEST_F(FileEncodingTest, ANewTextTakesTheLineEndOfNewTexts) {
  for (LineEnd end : {LineEnd::Lf, LineEnd::CrLf}) {
    SetNewLineEnd(end);
    const TextEncoding form = NewTextEncoding();
    EXPECT_EQ(form.lineEnd, end);
    char out[8];
    const int n = EncodeText("a\nb\n", 4, form, out, sizeof out);
    EXPECT_EQ(std::string(out, n), end == LineEnd::Lf ? "a\nb\n" : "a\r\nb\r\n");
  }
}

}  // namespace
}  // namespace orvane
