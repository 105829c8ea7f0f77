#include "platform/webview/reload_budget.h"

#include <gtest/gtest.h>

namespace pelora::platform {
namespace {

using namespace std::chrono_literals;

TEST(ReloadBudgetTest, AllowsAFewReloadsAMinuteAndMoreOnceTheyAge) {
  ReloadBudget budget;
  const auto start = ReloadBudget::Clock::time_point{} + 1h;
  EXPECT_TRUE(budget.allow(start));
  EXPECT_TRUE(budget.allow(start + 1s));
  EXPECT_TRUE(budget.allow(start + 2s));
  // A fourth crash within the minute: the page is left as it is.
  EXPECT_FALSE(budget.allow(start + 3s));
  EXPECT_FALSE(budget.allow(start + 59s));
  // The first reload is a minute old: one more is allowed, and a refusal counts for nothing.
  EXPECT_TRUE(budget.allow(start + 60s));
  EXPECT_FALSE(budget.allow(start + 60s));
  EXPECT_TRUE(budget.allow(start + 3min));
}

}  // namespace
}  // namespace pelora::platform
