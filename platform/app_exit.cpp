/*
 * Ends the process through the installed handler, or through an idle source on the GLib main loop
 * when none is set.
 */
#include "platform/app_exit.h"

#include <glib.h>

#include <cstdlib>
#include <mutex>
#include <utility>

namespace pelora::platform {
namespace {

std::mutex handler_mutex;
ExitHandler installed;  // empty: the default below

gboolean exit_when_idle(gpointer status) {
  std::exit(GPOINTER_TO_INT(status));
  return G_SOURCE_REMOVE;
}

void exit_on_main_loop(int status) { g_idle_add(exit_when_idle, GINT_TO_POINTER(status)); }

}  // namespace

void request_exit(int status) {
  ExitHandler handler;
  {
    std::lock_guard lock(handler_mutex);
    // Copied so that the handler runs without the lock; one that calls set_exit_handler would
    // otherwise deadlock.
    handler = installed;
  }
  if (handler) {
    handler(status);
  } else {
    exit_on_main_loop(status);
  }
}

ExitHandler set_exit_handler(ExitHandler handler) {
  std::lock_guard lock(handler_mutex);
  return std::exchange(installed, std::move(handler));
}

}  // namespace pelora::platform
