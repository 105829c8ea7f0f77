/*
 * Runs each AIS link on its own detached thread. start_link_worker moves the inputs into shared
 * storage and starts a named thread; run_link_worker waits for the predecessor, then runs the
 * intake that fits the link's spec. The WorkerHandle given back shares a WorkerExit with the
 * thread, which is how others learn of its end.
 */
#include "app/links/link_thread.h"

#include <pthread.h>

#include <csignal>
#include <memory>
#include <system_error>
#include <thread>
#include <variant>

#include "app/links/link_intake.h"
#include "core/base/overloaded.h"

namespace pelora {
namespace {

constexpr std::size_t kThreadNameBytes = 15;

void run_link_intake(WorkerInputs& inputs) {
  BackoffSequence backoff(inputs.context->timing.backoff);
  LinkLineState lines(inputs.context, inputs.link);
  LinkRun run{inputs, backoff, lines};
  std::visit(Overloaded{[&](const UdpSpec& s) { run_udp_link(run, s.port); },
                        [&](const TcpSpec& s) { run_stream_link(run, s.host, s.port, false); },
                        [&](const GpsdSpec& s) { run_stream_link(run, s.host, s.port, true); },
                        [&](const SerialSpec& s) { run_serial_link(run, s); }},
             inputs.spec);
}

}  // namespace

std::string thread_name(std::string_view name) {
  if (name.size() <= kThreadNameBytes) return std::string(name);
  // name[cut] is the first byte dropped. If it continues a character, the cut moves back to that
  // character's lead byte, so the result may be shorter than 15 bytes.
  std::size_t cut = kThreadNameBytes;
  // Step back over continuation bytes so that no character is split.
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return std::string(name.substr(0, cut));
}

Result<WorkerHandle> start_named_thread(std::string_view name, std::function<void()> body) {
  auto exit = std::make_shared<WorkerExit>();
  try {
    std::thread thread([exit, name = thread_name(name), body = std::move(body)]() mutable {
      pthread_setname_np(pthread_self(), name.c_str());
      body();
      body = nullptr;  // what the body held goes before the end is announced
      exit->mark_ended();
    });
    thread.detach();
  } catch (const std::system_error& e) {
    return fail(e.code().message());
  }
  return WorkerHandle(std::move(exit));
}

void ignore_broken_pipe_signal() { std::signal(SIGPIPE, SIG_IGN); }

Result<WorkerHandle> start_link_worker(WorkerInputs inputs) {
  const std::string name = "ais-link " + inputs.link->key;
  // std::function needs a callable that can be copied, and a shared pointer can be, whatever the
  // inputs hold.
  auto shared = std::make_shared<WorkerInputs>(std::move(inputs));
  return start_named_thread(name, [shared] { run_link_worker(*shared); });
}

void run_link_worker(WorkerInputs& inputs) {
  if (inputs.predecessor) {
    // Two workers of one key must not run their intakes at once, for instance on the same port or
    // device.
    inputs.predecessor->wait();
    inputs.predecessor.reset();
  }
  run_link_intake(inputs);
  mark_link_stopped(*inputs.link);
  inputs.stream.reset();
}

}  // namespace pelora
