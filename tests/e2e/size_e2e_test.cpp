#include <gtest/gtest.h>

#include <string>

#include "editor_fixture.h"

namespace orvane::test {
namespace {

TEST(Explore, Screens) {
  TempDir dir{"explore"};
  PtyScreen pty(50, 132);
  std::vector<std::string> env = TestEnvironment({"TERM=xterm-256color", "LC_ALL=C.UTF-8"});
  ASSERT_TRUE(pty.Start({ORVANE_PROGRAM}, env, dir.Path().string()));
  ASSERT_TRUE(pty.AwaitText("Create New File"));
  pty.WaitIdle();
  std::cout << pty.ScreenText() << "=====\n";
  pty.Type(Xterm("Enter"));
  pty.Type("Some words typed here and there, again and again, to fill a long line that wraps around at the width of the window, which is 130 columns wide now, so it takes a while.");
  pty.WaitIdle();
  std::cout << pty.ScreenText() << "=====\n";
  pty.Resize(25, 80);
  pty.WaitIdle();
  std::cout << pty.ScreenText() << "=====\n";
  pty.Type(Xterm("F1"));
  pty.WaitIdle();
  pty.Resize(40, 100);
  pty.WaitIdle();
  std::cout << pty.ScreenText() << "=====\n";
  pty.Type(Xterm("Esc"));
  pty.WaitIdle();
  std::cout << pty.ScreenText() << "=====\n";
  pty.Type(Xterm("Esc"));
  pty.WaitIdle();
  std::cout << pty.ScreenText() << "=====\n";
  pty.Type("N" + Xterm("Enter"));
  pty.WaitIdle();
  std::cout << pty.ScreenText() << "=====\n";
}

}  // namespace
}  // namespace orvane::test
