#include "platform/shell_exit.h"

#include <glib.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "platform/app_exit.h"
#include "platform/main_loop.h"
#include "platform/page_outbox.h"

namespace pelora::platform {
namespace {

// Lets the web view's IPC write out what the outbox just handed over, within a bound.
void settle_main_loop() {
  for (int turns = 0; turns < 100 && g_main_context_pending(nullptr); ++turns) g_main_context_iteration(nullptr, FALSE);
}

}  // namespace

void install_shell_exit(std::function<void()> before_exit) {
  set_exit_handler([before_exit = std::move(before_exit)](int status) {
    post_to_main_loop([before_exit, status] {
      if (before_exit) before_exit();
      page_outbox().drain();
      settle_main_loop();
      std::fflush(nullptr);
      _exit(status);
    });
  });
}

}  // namespace pelora::platform
