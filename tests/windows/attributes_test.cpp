// Attribute sets over a three-set table, with the warnings caught where the
// error reporter would show them.
#include "windows/attributes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/module_reset.h"
#include "support/report_recorder.h"

namespace orvane {
namespace {

using test::RecordReports;
using test::Report;
using test::Reports;
using test::StopRecordingReports;

// Set k holds 0x10 * (k + 1) + index for index 0 to 5.
const uint8_t kThreeSets[1 + 3 * 6] = {3,    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x20, 0x21, 0x22,
                                       0x23, 0x24, 0x25, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35};

// Each test starts with the three sets installed, set 0 active and no reports. Active works back
// from the byte for index 0: 0x30 / 0x10 - 1 gives set 2.
class AttributeSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetEveryModule();
    InstallAttributeSets(kThreeSets);
    RecordReports();
  }
  void TearDown() override { test::ResetEveryModule(); }

  // The set whose bytes the writes now get, by its first byte.
  static int Active() { return AttributeByte(0) / 0x10 - 1; }
};

TEST_F(AttributeSetTest, ActivationTranslatesThroughTheSet) {
  EXPECT_EQ(Active(), 0);  // installing activates set 0
  struct Case {
    int16_t set;
    // Only the low byte of the number counts, and a set the table lacks becomes set 0: 0x102 gives
    // 2, while -1 gives 255 and so 0.
    int active;
  } cases[] = {{2, 2}, {1, 1}, {3, 0}, {9, 0}, {255, 0}, {-1, 0}, {0x102, 2}};
  for (const Case& c : cases) {
    ActivateAttributeSet(c.set);
    for (int16_t index = 0; index < AttributeIndexCount; ++index) {
      // Set 2 with index 4 gives 0x30 + 4 = 0x34.
      EXPECT_EQ(AttributeByte(index), 0x10 * (c.active + 1) + index) << c.set;
    }
  }
  ActivateAttributeSet(1);
  EXPECT_EQ(AttributeByte(6), 0x20);  // an index past 5 counts as 0
  EXPECT_EQ(AttributeByte(-1), 0x20);
  EXPECT_EQ(CurrentAttributeSet(), 0);  // activating leaves the current number alone
  EXPECT_TRUE(Reports().empty());
}

// A push saves the current number and takes the new one, turned into 0 when no such set exists.
// After pushing 2, 9 and 1 the stack holds 0, 2, 0, which the pops give back from the top.
TEST_F(AttributeSetTest, PushAndPopChangeOnlyTheCurrentNumber) {
  struct Step {
    enum { Push, Pop } op;
    int16_t set;
    int16_t result;
    int16_t current;
  } steps[] = {
      {Step::Push, 2, 0, 2}, {Step::Push, 9, 0, 0}, {Step::Push, 1, 0, 1}, {Step::Pop, 0, 0, 0},
      {Step::Pop, 0, 0, 2},  {Step::Pop, 0, 0, 0},  {Step::Pop, 0, -1, 0},
  };
  // Set 1 is made active first, so a push or pop that also activated its set would show in Active.
  ActivateAttributeSet(1);
  for (const Step& s : steps) {
    int16_t result = s.op == Step::Push ? PushAttributeSet(s.set) : PopAttributeSet();
    EXPECT_EQ(result, s.result);
    EXPECT_EQ(CurrentAttributeSet(), s.current);
    EXPECT_EQ(Active(), 1);
  }
  // Only the fourth pop finds the stack empty; it returns -1, keeps the current number and gives
  // the one report.
  EXPECT_EQ(Reports(), (std::vector<Report>{{'M', MessageAttributeStackEmpty, 0, 3, {}}}));
}

TEST_F(AttributeSetTest, StackHoldsTwentyNumbers) {
  std::vector<int16_t> before;
  for (int i = 0; i < AttributeStackDepth; ++i) {
    before.push_back(CurrentAttributeSet());
    // Numbers 1 and 2 alternate, so neighbouring entries differ and a pop that is off by one is
    // noticed.
    ASSERT_EQ(PushAttributeSet(static_cast<int16_t>(i % 2 + 1)), 0) << i;
  }
  EXPECT_TRUE(Reports().empty());

  int16_t top = CurrentAttributeSet();
  EXPECT_EQ(PushAttributeSet(7), -1);
  EXPECT_EQ(CurrentAttributeSet(), top);
  // The report names the number asked for, 7, and not the 0 it would have become.
  EXPECT_EQ(Reports(), (std::vector<Report>{{'M', MessageAttributeStackFull, 0, 3, {"7"}}}));

  // Unwinding all the way shows that the refused push left nothing on the stack and overwrote no
  // entry.
  for (int i = AttributeStackDepth - 1; i >= 0; --i) {
    ASSERT_EQ(PopAttributeSet(), 0) << i;
    EXPECT_EQ(CurrentAttributeSet(), before[i]) << i;
  }
  EXPECT_EQ(PopAttributeSet(), -1);
  EXPECT_EQ(Reports().size(), 2u);
}

// This test runs without the fixture, so it resets the module itself at both ends. With no table,
// or one without sets, every attribute read here is 0x07, and a push still succeeds with the
// current number at 0.
TEST(AttributeSets, TableWithoutSets) {
  ResetAttributesForTests();
  EXPECT_EQ(AttributeByte(3), 0x07);  // nothing installed yet
  const uint8_t none[1] = {0};
  InstallAttributeSets(none);
  EXPECT_EQ(PushAttributeSet(1), 0);
  EXPECT_EQ(CurrentAttributeSet(), 0);
  ActivateAttributeSet(0);
  EXPECT_EQ(AttributeByte(0), 0x07);
  const uint8_t one[7] = {1, 0x1E, 1, 2, 3, 4, 5};
  InstallAttributeSets(one);
  // Installing a table activates its set 0 at once, with no call to ActivateAttributeSet.
  EXPECT_EQ(AttributeByte(0), 0x1E);
  ResetAttributesForTests();
}

}  // namespace
}  // namespace orvane
