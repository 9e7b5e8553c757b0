// The host services of the name prompts: the listing of a directory, every
// entry a DOS name reaches whatever its form, and the host path that a DOS
// name may stand for.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/core/memory.h"
#include "runtime/dos/dos.h"
#include "runtime/files/file_encoding.h"
#include "support/module_reset.h"
#include "support/temp_dir.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

class DosListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetEveryModule();
    ASSERT_FALSE(root_.Path().empty());
    previous_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override {
    AllowAllocations();
    fs::current_path(previous_);
    test::ResetEveryModule();
  }
  static void Write(const fs::path& name, const std::string& text = "x") {
    std::ofstream(name, std::ios::binary) << text;
  }
  // The entries listed, sorted by the layer's own order, "/" after folders.
  static std::vector<std::string> Listed(const char* directory, int16_t* code = nullptr) {
    std::vector<std::string> names;
    int16_t result = DosListDirectory(
        directory,
        [](const char* name, bool folder, void* context) {
          static_cast<std::vector<std::string>*>(context)->push_back(std::string(name) +
                                                                     (folder ? "/" : ""));
          return true;
        },
        &names);
    if (code != nullptr) *code = result;
    return names;
  }

  test::TempDir root_{"list"};
  fs::path previous_;
};

TEST_F(DosListTest, EveryEntryADosNameReachesIsListed) {
  for (const char* name :
       {"notes-2027.md", "long name here.txt", "Makefile.am", "README", "Readme", "readme", "Zeta",
        "zeta", "a:b", "star*", "what?", "back\\slash", "tab\tname", "odd.", ".hidden"})
    Write(name);
  fs::create_directory("Notes");
  fs::create_directory(".git");
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  fs::create_symlink("README", "link");
  fs::create_symlink("nowhere", "dangling");
  fs::create_symlink("Notes", "folder link");
  int16_t code = -1;
  EXPECT_EQ(Listed("", &code),
            (std::vector<std::string>{"FOLDER LINK/", "LINK", "LONG NAME HERE.TXT", "MAKEFILE.AM",
                                      "NOTES/", "NOTES-2027.MD", "README", "Readme", "readme",
                                      "Zeta", "zeta"}));
  EXPECT_EQ(code, 0);
  // Each name listed opens the entry it was listed for.
  for (const auto& [name, host] :
       std::vector<std::pair<const char*, const char*>>{{"README", "README"},
                                                        {"Readme", "Readme"},
                                                        {"readme", "readme"},
                                                        {"Zeta", "Zeta"},
                                                        {"zeta", "zeta"},
                                                        {"MAKEFILE.AM", "Makefile.am"}}) {
    char path[256];
    ASSERT_EQ(DosHostName(name, path, sizeof path), 0);
    EXPECT_STREQ(path, host);
  }
}

// Names that differ only in case are each listed, in their own spelling,
// which opens that entry and no other; a name without such a twin is
// listed in upper case. Folders and files are twins too.
TEST_F(DosListTest, NamesThatDifferOnlyInCaseAreEachListedInTheirOwnSpelling) {
  struct Case {
    bool utf8;
    std::vector<std::string> files, folders;
    std::vector<std::string> listed;  // in the layer's order, "/" after folders
  } cases[] = {
      {false, {"ABC.TXT", "abc.txt"}, {}, {"ABC.TXT", "abc.txt"}},
      {false, {"abc.txt", "Other.txt"}, {}, {"ABC.TXT", "OTHER.TXT"}},
      {false, {"readme", "Readme", "README", "x"}, {}, {"README", "Readme", "readme", "X"}},
      {false, {"Notes.txt"}, {"Notes", "NOTES.TXT"}, {"NOTES/", "NOTES.TXT/", "Notes.txt"}},
      {false, {"NOTES"}, {"notes"}, {"NOTES", "notes/"}},
      {true,
       {"caf\xC3\xA9.txt", "CAF\xC3\x89.TXT", "na\xC3\xAFve"},
       {},
       {"CAF\x90.TXT", "caf\x82.txt", "NA\x8BVE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listed.front());
    test::ResetEveryModule();
    SetFileEncoding(c.utf8 ? FileEncoding::Utf8 : FileEncoding::Cp437);
    fs::remove_all("d");
    fs::create_directory("d");
    for (const std::string& name : c.files) Write(fs::path("d") / name, name);
    for (const std::string& name : c.folders) {
      fs::create_directory(fs::path("d") / name);
      Write(fs::path("d") / name / "id", name + "/");
    }
    const std::vector<std::string> listed = Listed("d/");
    EXPECT_EQ(listed, c.listed);
    // Each name opens an entry of its own: the files (a folder's "id")
    // hold their host names, and every one is reached once.
    std::vector<std::string> reached, entries = c.files;
    for (const std::string& name : c.folders) entries.push_back(name + "/");
    for (const std::string& name : listed) {
      const std::string path = "d/" + name + (name.back() == '/' ? "ID" : "");
      const int16_t handle = DosOpen(path.c_str(), 0);
      ASSERT_GE(handle, 0) << path;
      char bytes[64] = {};
      EXPECT_GT(DosRead(handle, bytes, sizeof bytes - 1), 0);
      EXPECT_EQ(DosClose(handle), 0);
      reached.push_back(bytes);
    }
    std::sort(reached.begin(), reached.end());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(reached, entries);
  }
}

TEST_F(DosListTest, AFolderIsListedByItsDosName) {
  fs::create_directories("Notes/Deep");
  Write("Notes/Todo-List.md");
  EXPECT_EQ(Listed("NOTES/"), (std::vector<std::string>{"DEEP/", "TODO-LIST.MD"}));
  EXPECT_EQ(Listed("notes"), (std::vector<std::string>{"DEEP/", "TODO-LIST.MD"}));
  EXPECT_EQ(Listed("NOTES/DEEP/"), std::vector<std::string>{});
  EXPECT_EQ(Listed("NOTES/DEEP/../"), (std::vector<std::string>{"DEEP/", "TODO-LIST.MD"}));
  int16_t code = 0;
  EXPECT_EQ(Listed("MISSING/", &code), std::vector<std::string>{});
  EXPECT_NE(code, 0);
  EXPECT_EQ(Listed("A:", &code), std::vector<std::string>{});
  EXPECT_EQ(code, DosErrorInvalidDrive);
}

TEST_F(DosListTest, Utf8NamesAreListedByTheirCp437Characters) {
  SetFileEncoding(FileEncoding::Utf8);
  Write("caf\xC3\xA9 au lait.txt");
  Write("\xE2\x82\xAC.txt");  // the euro: no CP437 form
  Write("caf\xE9.lat");       // not UTF-8
  fs::create_directory("\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(Listed(""), (std::vector<std::string>{"CAF\x90 AU LAIT.TXT", "\x90T\x90/"}));
}

TEST_F(DosListTest, NoMemoryForTheNamesIsSaid) {
  for (int i = 0; i < 100; ++i) Write("file" + std::to_string(i));
  for (int succeed : {0, 1, 2, 3}) {
    SCOPED_TRACE(succeed);
    FailAllocationsAfter(succeed);
    int16_t code = 0;
    Listed("", &code);
    AllowAllocations();
    EXPECT_EQ(code, DosErrorNotEnoughMemory);
  }
  // A routine that stops the listing ends it.
  int calls = 0;
  EXPECT_EQ(DosListDirectory(
                "",
                [](const char*, bool, void* context) {
                  ++*static_cast<int*>(context);
                  return false;
                },
                &calls),
            DosErrorGeneralFailure);
  EXPECT_EQ(calls, 1);
}

TEST_F(DosListTest, OnlyTheRootHasNoParent) {
  fs::create_directory("sub");
  EXPECT_TRUE(DosHasParentDirectory(""));
  EXPECT_TRUE(DosHasParentDirectory("SUB/"));
  EXPECT_TRUE(DosHasParentDirectory("../"));
  EXPECT_FALSE(DosHasParentDirectory("/"));
  EXPECT_FALSE(DosHasParentDirectory("/../"));
}

// A DOS name stands for a host path that no DOS name spells: every call
// given that name reaches the path; the name offered is the path's DOS form
// when the field can show it, else the leaf's.
TEST_F(DosListTest, ADosNameStandsForAHostPath) {
  const fs::path folder = fs::current_path() / "A Folder: with a colon" / "and a long name";
  fs::create_directories(folder);
  const std::string file = (folder / "Notes*2027.txt").string();
  Write(file, "text");
  struct Case {
    std::string path;
    std::string name;
  } cases[] = {
      {"notes.txt", "NOTES.TXT"},
      {"sub/Mixed Case.md", "SUB/MIXED CASE.MD"},
      {file, "NOTES_2027.TXT"},                               // no DOS form: '_' for '*'
      {(folder / "plain.txt").string(), "PLAIN.TXT"},         // too long: the leaf
      {std::string(70, 'n') + ".txt", std::string(60, 'N')},  // cut to fit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    char name[61];  // a name field's
    ASSERT_EQ(DosNameHostPath(c.path.c_str(), name, sizeof name), 0);
    EXPECT_EQ(name, c.name);
    char host[PATH_MAX];
    ASSERT_EQ(DosHostName(name, host, sizeof host), 0);
    EXPECT_EQ(host, c.path);
  }
  char name[61];
  ASSERT_EQ(DosNameHostPath(file.c_str(), name, sizeof name), 0);
  EXPECT_STREQ(name, "NOTES_2027.TXT");
  FindData found;
  EXPECT_EQ(DosFindFirst(name, &found, 0), 0);
  int16_t handle = DosOpen(name, 0);
  ASSERT_GE(handle, 0);
  char bytes[8] = {};
  EXPECT_EQ(DosRead(handle, bytes, sizeof bytes), 4);
  EXPECT_STREQ(bytes, "text");
  EXPECT_EQ(DosClose(handle), 0);
  // Only that name, exactly: any other is a DOS name as ever.
  EXPECT_EQ(DosFindFirst("notes_2027.txt", &found, 0), DosErrorFileNotFound);
  // None any more.
  ASSERT_EQ(DosNameHostPath(nullptr, name, sizeof name), 0);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(DosFindFirst("NOTES_2027.TXT", &found, 0), DosErrorFileNotFound);
}

}  // namespace
}  // namespace orvane
