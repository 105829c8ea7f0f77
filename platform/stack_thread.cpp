/*
 * Runs a callable on a new pthread with the chosen stack size and blocks until it ends; a nonzero
 * pthread code becomes a failed Status with its strerror text.
 */
#include "platform/stack_thread.h"

#include <pthread.h>

#include <cstring>
#include <string>

namespace pelora::platform {
namespace {

void* run_work(void* data) {
  (*static_cast<std::function<void()>*>(data))();
  return nullptr;
}

}  // namespace

Status run_on_thread_with_stack(std::size_t stack_bytes, std::function<void()> work) {
  pthread_attr_t attr;
  if (int rc = pthread_attr_init(&attr); rc != 0) return fail(std::strerror(rc));
  int rc = pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread{};
  // The thread gets the address of this function's own parameter, so the join below must come
  // before the return.
  if (rc == 0) rc = pthread_create(&thread, &attr, run_work, &work);
  pthread_attr_destroy(&attr);
  if (rc != 0) return fail(std::strerror(rc));
  if (rc = pthread_join(thread, nullptr); rc != 0) return fail(std::strerror(rc));
  return {};
}

}  // namespace pelora::platform
