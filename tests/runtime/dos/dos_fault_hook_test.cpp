// The DOS layer's fault hook: what each call does when the hook fails it,
// shortens it or makes a seek report a position, and what the hook is told.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/dos/dos.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

struct Asked {
  DosCall call;
  std::string name;  // "" for null
  int16_t handle;
  bool operator==(const Asked&) const = default;
};

// The hook's plan: the call to act on and what to do; everything asked and
// every handle told is recorded.
struct Plan {
  DosCall call = DosCall::Open;
  DosFaultAction action;
  std::vector<Asked> asked;
  std::vector<Asked> opened;
};
Plan plan;

DosFaultAction Before(DosCall call, const char* name, int16_t handle) {
  plan.asked.push_back({call, name != nullptr ? name : "", handle});
  return call == plan.call ? plan.action : DosFaultAction{};
}
void Opened(const char* name, int16_t handle) {
  plan.opened.push_back({DosCall::Open, name, handle});
}
const DosFaultHook kHook = {Before, Opened};

class DosFaultHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orvane-faults-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(root_);
    ResetDosForTests();
    SetLastDosError(0);
    plan = Plan{};
    std::ofstream("a.txt", std::ios::binary) << "0123456789";
  }
  void TearDown() override {
    SetDosFaultHook(nullptr);
    ResetDosForTests();
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  static std::string Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path root_, previous_;
};

// A failed call returns what its convention says and leaves every file as it
// was; the calls after it work as ever.
TEST_F(DosFaultHookTest, AFailedCallDoesNothing) {
  struct Case {
    DosCall call;
    std::function<int(int16_t handle)> run;  // on a handle of a.txt open for both
    int result;                              // -1: convention 1, LastDosError is the error
  };
  FindData area;
  const Case cases[] = {
      {DosCall::Open, [](int16_t) { return DosOpen("A.TXT", 0); }, -1},
      {DosCall::Create, [](int16_t) { return DosCreate("b.txt", 0); }, -1},
      {DosCall::Create, [](int16_t) { return DosCreate("a.txt", 0); }, -1},
      {DosCall::Read,
       [](int16_t h) {
         char bytes[4];
         return DosRead(h, bytes, sizeof bytes);
       },
       -1},
      {DosCall::Write, [](int16_t h) { return DosWrite(h, "xy", 2); }, -1},
      {DosCall::Write, [](int16_t h) { return DosWrite(h, "", 0); }, -1},
      {DosCall::Seek, [](int16_t h) { return static_cast<int>(DosSeek(h, 4, 0)); }, -1},
      {DosCall::Delete, [](int16_t) { return DosDelete("a.txt"); }, 19},
      {DosCall::Rename, [](int16_t) { return DosRename("a.txt", "c.txt"); }, 19},
      {DosCall::FindFirst, [&](int16_t) { return DosFindFirst("*.TXT", &area, 0); }, 19},
      {DosCall::FindNext, [&](int16_t) { return DosFindNext(&area); }, 19},
      {DosCall::CreateNew, [](int16_t) { return DosCreateNew("b.txt", 0644); }, -1},
      {DosCall::CreateNew, [](int16_t) { return DosCreateBeside("a.txt", "b.txt", nullptr, 0); },
       -1},
      {DosCall::Replace,
       [](int16_t h) {
         std::ofstream("leaf.tmp", std::ios::binary) << "new";
         return DosReplace("a.txt", "leaf.tmp", h);
       },
       19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.call));
    ASSERT_EQ(DosFindFirst("*.TXT", &area, 0), 0);  // a live search for FindNext to fail
    int16_t handle = DosOpen("a.txt", 2);
    ASSERT_GE(handle, 0);
    plan.call = c.call;
    plan.action = {DosFaultAction::Fail, 19, 0};
    SetDosFaultHook(&kHook);
    EXPECT_EQ(c.run(handle), c.result);
    if (c.result == -1) {
      EXPECT_EQ(LastDosError(), 19);
    }
    SetDosFaultHook(nullptr);

    EXPECT_EQ(Read("a.txt"), "0123456789");
    EXPECT_FALSE(fs::exists("b.txt") || fs::exists("c.txt"));
    char bytes[3] = {};
    EXPECT_EQ(DosRead(handle, bytes, 2), 2);  // the position did not move
    EXPECT_STREQ(bytes, "01");
    EXPECT_EQ(DosClose(handle), 0);
  }
}

// A failed close gives the handle back all the same, as DOS does.
TEST_F(DosFaultHookTest, AFailedCloseStillClosesTheHandle) {
  int16_t handle = DosOpen("a.txt", 2);
  ASSERT_GE(handle, 0);
  ASSERT_EQ(DosWrite(handle, "ab", 2), 2);
  plan.call = DosCall::Close;
  plan.action = {DosFaultAction::Fail, 31, 0};
  SetDosFaultHook(&kHook);
  EXPECT_EQ(DosClose(handle), -1);
  EXPECT_EQ(LastDosError(), 31);
  EXPECT_EQ(fcntl(handle, F_GETFD), -1);
  EXPECT_EQ(Read("a.txt"), "ab23456789");
}

TEST_F(DosFaultHookTest, ShortCallsMoveOnlySoManyBytes) {
  int16_t handle = DosOpen("a.txt", 2);
  ASSERT_GE(handle, 0);
  SetDosFaultHook(&kHook);
  plan.call = DosCall::Read;
  plan.action = {DosFaultAction::Short, 0, 3};
  char bytes[8] = {};
  EXPECT_EQ(DosRead(handle, bytes, 6), 3);
  EXPECT_STREQ(bytes, "012");
  plan.action.value = 0;
  EXPECT_EQ(DosRead(handle, bytes, 6), 0);

  plan.call = DosCall::Write;
  plan.action.value = 2;
  EXPECT_EQ(DosWrite(handle, "wxyz", 4), 2);
  plan.action.value = 9;  // more than asked: what was asked
  EXPECT_EQ(DosWrite(handle, "!", 1), 1);
  plan.action.value = -5;
  EXPECT_EQ(DosWrite(handle, "??", 2), 0);
  EXPECT_EQ(DosClose(handle), 0);
  EXPECT_EQ(Read("a.txt"), "012wx!6789");
}

TEST_F(DosFaultHookTest, ASeekCanReportAPositionItDidNotMoveTo) {
  int16_t handle = DosOpen("a.txt", 0);
  ASSERT_GE(handle, 0);
  ASSERT_EQ(DosSeek(handle, 2, 0), 2);
  plan.call = DosCall::Seek;
  plan.action = {DosFaultAction::Position, 0, 70000};
  SetDosFaultHook(&kHook);
  EXPECT_EQ(DosSeek(handle, 0, 2), 70000);
  SetDosFaultHook(nullptr);
  EXPECT_EQ(DosSeek(handle, 0, 1), 2);
  EXPECT_EQ(DosClose(handle), 0);
}

// The hook hears of each call with its name or handle, and of each handle
// handed out with the name it was asked for; once removed, of nothing.
TEST_F(DosFaultHookTest, TheHookIsToldEachCallAndEachHandle) {
  plan.call = DosCall::FindNext;  // nothing fails
  SetDosFaultHook(&kHook);
  int16_t read = DosOpen("A.TXT", 0);
  int16_t written = DosCreate("new.txt", 0);
  ASSERT_GE(read, 0);
  ASSERT_GE(written, 0);
  char byte;
  DosRead(read, &byte, 1);
  DosWrite(written, "x", 1);
  DosSeek(read, 0, 0);
  DosClose(read);
  DosClose(written);
  DosOpen("missing.txt", 0);
  DosRename("new.txt", "old.txt");
  DosDelete("old.txt");
  FindData area;
  DosFindFirst("*.*", &area, 0);
  DosFindNext(&area);
  EXPECT_EQ(plan.asked, (std::vector<Asked>{{DosCall::Open, "A.TXT", -1},
                                            {DosCall::Create, "new.txt", -1},
                                            {DosCall::Read, "", read},
                                            {DosCall::Write, "", written},
                                            {DosCall::Seek, "", read},
                                            {DosCall::Close, "", read},
                                            {DosCall::Close, "", written},
                                            {DosCall::Open, "missing.txt", -1},
                                            {DosCall::Rename, "new.txt", -1},
                                            {DosCall::Delete, "old.txt", -1},
                                            {DosCall::FindFirst, "*.*", -1},
                                            {DosCall::FindNext, "", -1}}));
  EXPECT_EQ(plan.opened, (std::vector<Asked>{{DosCall::Open, "A.TXT", read},
                                             {DosCall::Open, "new.txt", written}}));

  // The save's calls: a new file is told by its name, the temporary file
  // beside a target by its leaf; the replace is asked with the target.
  plan = Plan{};
  int16_t fresh = DosCreateNew("n.txt", 0600);
  int16_t beside = DosCreateBeside("a.txt", "EDIT.$$$", nullptr, 0);
  ASSERT_GE(fresh, 0);
  ASSERT_GE(beside, 0);
  DosClose(fresh);
  EXPECT_EQ(DosReplace("a.txt", "EDIT.$$$", beside), 0);
  DosClose(beside);
  EXPECT_EQ(plan.asked, (std::vector<Asked>{{DosCall::CreateNew, "n.txt", -1},
                                            {DosCall::CreateNew, "EDIT.$$$", -1},
                                            {DosCall::Close, "", fresh},
                                            {DosCall::Replace, "a.txt", -1},
                                            {DosCall::Close, "", beside}}));
  EXPECT_EQ(plan.opened, (std::vector<Asked>{{DosCall::Open, "n.txt", fresh},
                                             {DosCall::Open, "EDIT.$$$", beside}}));

  SetDosFaultHook(nullptr);
  plan.asked.clear();
  int16_t again = DosOpen("a.txt", 0);
  EXPECT_GE(again, 0);
  DosClose(again);
  EXPECT_TRUE(plan.asked.empty());
}

}  // namespace
}  // namespace orvane
