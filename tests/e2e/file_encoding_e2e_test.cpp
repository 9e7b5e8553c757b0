// Files as a Linux user has them, in the real program on a UTF-8 terminal:
// a UTF-8 file shown as its characters, edited and saved as UTF-8; a name
// with é typed or picked; a file that is not UTF-8 shown byte for byte, with
// its note, refusing a typed é; the cp437 setting keeping the bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "editor_fixture.h"

namespace orvane::test {
namespace {

const std::string kEsc = Xterm("Esc");
const std::string kEnter = Xterm("Enter");
const std::string kDown = Xterm("Down");
const std::string kInsert = Xterm("Ins");
const std::string kEAcute = "\xC3\xA9";

class FileEncoding : public EditorFixture {
 protected:
  void Start(std::initializer_list<std::string> settings = {"LC_ALL=C.UTF-8"}) {
    ASSERT_TRUE(Launch(pty_, settings));
    ASSERT_TRUE(AwaitMenu()) << Screen();
  }
  // Edit Existing File, then name typed at the Read File prompt.
  void Open(const std::string& name) {
    pty_.Type(kDown + kEnter);
    ASSERT_TRUE(Await("Read File:")) << Screen();
    pty_.Type(name + kEnter);
  }
  // Leaves the edit window keeping the changes and saves over the file read.
  void SaveOver() {
    pty_.Type(kEsc);
    ASSERT_TRUE(Await("Keep the changes you made to the text?")) << Screen();
    pty_.Type("Y" + kEnter);
    ASSERT_TRUE(Await("Save File To:")) << Screen();
    pty_.Type(kEnter);
    ASSERT_TRUE(Await("Overwrite existing file?")) << Screen();
    pty_.Type("Y" + kEnter);
    ASSERT_TRUE(AwaitMenu()) << Screen();
  }
  int Bells() const {
    const std::string& out = pty_.Output();
    return static_cast<int>(std::count(out.begin(), out.end(), '\a'));
  }
};

TEST_F(FileEncoding, AUtf8FileIsEditedAndSavedAsUtf8) {
  WriteFileBytes(dir_ / "words.txt",
                 "caf\xC3\xA9 na\xC3\xAFve\r\n\xE2\x94\x80\xE2\x94\xBC\xE2\x94\x80\r\n");
  Start();
  Open("words.txt");
  ASSERT_TRUE(Await(kEditTitle)) << Screen();
  ASSERT_TRUE(Await("caf\xC3\xA9 na\xC3\xAFve")) << Screen();
  ASSERT_TRUE(Await("\xE2\x94\x80\xE2\x94\xBC\xE2\x94\x80")) << Screen();
  EXPECT_FALSE(Shows("byte for byte"));
  pty_.Type(kEAcute + "t" + kEAcute + " ");
  ASSERT_TRUE(Await("\xC3\xA9t\xC3\xA9 caf\xC3\xA9 na\xC3\xAFve")) << Screen();
  SaveOver();
  EXPECT_EQ(
      FileBytes(dir_ / "words.txt"),
      "\xC3\xA9t\xC3\xA9 caf\xC3\xA9 na\xC3\xAFve\r\n\xE2\x94\x80\xE2\x94\xBC\xE2\x94\x80\r\n");
  QuitAndExpectCleanExit();
}

// é typed in the Read File prompt finds café.txt; the picker lists it as
// CAFÉ.TXT and the name picked reads it too.
TEST_F(FileEncoding, CafeTxtOpensByNameAndFromThePicker) {
  WriteFileBytes(dir_ / "caf\xC3\xA9.txt", "from the caf\xC3\xA9\r\n");
  Start();
  Open("caf\xC3\xA9.txt");
  ASSERT_TRUE(Await(kEditTitle)) << Screen();
  ASSERT_TRUE(Await("from the caf\xC3\xA9")) << Screen();
  pty_.Type(kEsc);  // nothing changed: straight back
  ASSERT_TRUE(AwaitMenu()) << Screen();

  pty_.Type(kDown + kEnter);
  ASSERT_TRUE(Await("Read File:")) << Screen();
  pty_.Type(kInsert);
  ASSERT_TRUE(Await("Existing Files")) << Screen();
  ASSERT_TRUE(Await("CAF\xC3\x89.TXT")) << Screen();
  pty_.Type(kDown + kEnter);  // below the ../ that leads up
  ASSERT_TRUE(pty_.AwaitGone("Existing Files")) << Screen();
  ASSERT_TRUE(Await("Read File: CAF\xC3\x89.TXT")) << Screen();
  pty_.Type(kEnter);
  ASSERT_TRUE(Await(kEditTitle)) << Screen();
  ASSERT_TRUE(Await("from the caf\xC3\xA9")) << Screen();
  pty_.Type(kEsc);
  ASSERT_TRUE(AwaitMenu()) << Screen();
  QuitAndExpectCleanExit();
  EXPECT_EQ(FileBytes(dir_ / "caf\xC3\xA9.txt"), "from the caf\xC3\xA9\r\n");
}

// A Latin-1 file is not UTF-8: the user is told, sees its bytes as CP437,
// and a typed é is refused with a bell, so that the file saved is bytes
// alone.
TEST_F(FileEncoding, AFileThatIsNotUtf8IsShownAndSavedByteForByte) {
  WriteFileBytes(dir_ / "latin.txt", "caf\xE9\r\n");
  Start();
  Open("latin.txt");
  ASSERT_TRUE(Await("byte for byte")) << Screen();
  pty_.Type(kEsc);
  ASSERT_TRUE(Await(kEditTitle)) << Screen();
  ASSERT_TRUE(Await("caf\xCE\x98")) << Screen();  // 0xE9 is theta in CP437
  ASSERT_TRUE(pty_.AwaitIdle()) << Screen();
  const int before = Bells();
  pty_.Type(kEAcute);
  ASSERT_TRUE(pty_.AwaitIdle()) << Screen();
  EXPECT_EQ(Bells(), before + 1);
  pty_.Type("x");
  ASSERT_TRUE(Await("xcaf\xCE\x98")) << Screen();
  SaveOver();
  EXPECT_EQ(FileBytes(dir_ / "latin.txt"), "xcaf\xE9\r\n");
  QuitAndExpectCleanExit();
}

// ORVANE_FILE_ENCODING=cp437 overrides the UTF-8 locale: a file's bytes are
// its CP437 characters, and a typed é is the byte 0x82, without any note.
TEST_F(FileEncoding, TheCp437SettingKeepsTheBytes) {
  WriteFileBytes(dir_ / "words.txt", "caf\xC3\xA9\r\n");
  Start({"LC_ALL=C.UTF-8", "ORVANE_FILE_ENCODING=cp437"});
  Open("words.txt");
  ASSERT_TRUE(Await(kEditTitle)) << Screen();
  ASSERT_TRUE(Await("caf\xE2\x94\x9C\xE2\x8C\x90")) << Screen();  // ├⌐
  EXPECT_FALSE(Shows("byte for byte"));
  pty_.Type(kEAcute);
  ASSERT_TRUE(
      Await("\xC3\xA9"
            "caf\xE2\x94\x9C"))
      << Screen();
  SaveOver();
  EXPECT_EQ(FileBytes(dir_ / "words.txt"),
            "\x82"
            "caf\xC3\xA9\r\n");
  QuitAndExpectCleanExit();
}

}  // namespace
}  // namespace orvane::test
