// A result holds the value or the reason there is none, and says which.

#include "base/expected.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Both returns convert implicitly to the result type: 8 gives the value 4, 7 gives the reason "7
// is odd".
Expected<int> Half(int n) {
  if (n % 2 != 0) return Failure{std::to_string(n) + " is odd"};
  return n / 2;
}

TEST(Expected, HoldsTheValueOrTheReason) {
  const Expected<int> half = Half(8);
  ASSERT_TRUE(half);
  EXPECT_EQ(*half, 4);
  // Why() may be asked on success too, and is then empty.
  EXPECT_EQ(half.Why(), "");

  const Expected<int> odd = Half(7);
  EXPECT_FALSE(odd);
  EXPECT_FALSE(odd.HasValue());
  EXPECT_EQ(odd.Why(), "7 is odd");
}

TEST(Expected, MovesAValueThatCannotBeCopied) {
  Expected<std::unique_ptr<int>> held(std::make_unique<int>(3));
  ASSERT_TRUE(held);
  // Value() is called on an rvalue so that the pointer is moved out; a copy would not compile.
  const std::unique_ptr<int> taken = std::move(held).Value();
  EXPECT_EQ(*taken, 3);
}

// With no value to hold, a default-constructed result means success.
TEST(Expected, AStepWithoutValueSucceedsOrSaysWhy) {
  const Expected<void> done;
  EXPECT_TRUE(done);
  EXPECT_EQ(done.Why(), "");
  const Expected<void> failed = Failure{"cannot make /x"};
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.Why(), "cannot make /x");
}

}  // namespace
