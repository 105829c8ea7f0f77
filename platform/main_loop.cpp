#include "platform/main_loop.h"

#include <glib.h>

#include <memory>
#include <utility>

namespace pelora::platform {
namespace {

gboolean run_once(gpointer data) {
  auto* work = static_cast<std::function<void()>*>(data);
  (*work)();
  return G_SOURCE_REMOVE;
}

void destroy_work(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void post_to_main_loop(std::function<void()> work) {
  // An idle source rather than g_main_context_invoke: invoke runs inline when called on
  // the main thread, which would let later work overtake work already queued.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, run_once, new std::function<void()>(std::move(work)), destroy_work);
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}

}  // namespace pelora::platform
