/*
 * Checks that work runs on a separate thread with at least the stack asked for, and that a failed
 * thread creation is reported without running it.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>
#include <limits>

#include "platform/stack_thread.h"

namespace pelora::platform {
namespace {

TEST(StackThread, RunsTheWorkOnAThreadWithTheAskedStack) {
  constexpr std::size_t kEightMiB = 8u * 1024 * 1024;
  // The new thread writes this and the test reads it without a lock, which works because the call
  // returns only after joining.
  std::size_t stack = 0;
  bool other_thread = false;
  const pthread_t caller = pthread_self();
  auto ran = run_on_thread_with_stack(kEightMiB, [&] {
    other_thread = !pthread_equal(caller, pthread_self());
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      pthread_attr_getstacksize(&attr, &stack);
      pthread_attr_destroy(&attr);
    }
  });
  ASSERT_TRUE(ran.ok()) << ran.error();
  EXPECT_TRUE(other_thread);
  EXPECT_GE(stack, kEightMiB);
}

TEST(StackThread, ReportsAThreadThatCannotBeCreated) {
  bool ran = false;
  // No address space can hold a stack of this size.
  auto result = run_on_thread_with_stack(std::numeric_limits<std::size_t>::max() / 2, [&] { ran = true; });
  EXPECT_FALSE(result.ok());
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace pelora::platform
