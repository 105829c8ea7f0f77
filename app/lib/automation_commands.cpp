/*
 * Serves two test commands from a small table of their own, looked up by name like the main one.
 * One answers with a large generated array, the other with its own delay once that has passed.
 * Both read a single number and refuse one above its limit before any memory is reserved or any
 * time is spent waiting.
 */
#include "app/lib/automation_commands.h"

#include <chrono>
#include <thread>

#include "app/lib/replies/json_writer.h"

namespace pelora {
namespace {

constexpr std::uint32_t kMaxPayload = 64u * 1024 * 1024;
constexpr std::uint32_t kMaxWaitMs = 120'000;

constexpr CommandRow kRows[] = {
    {"automation_payload", CommandMode::sync, automation_payload},
    // On the blocking pool: its sleep holds no thread the page's other commands wait for.
    {"automation_answer_after", CommandMode::blocking, automation_answer_after},
};

constexpr CommandIndex kIndex(kRows);

}  // namespace

const CommandRow* find_automation_command(std::string_view name) noexcept { return kIndex.find(name); }

Answer automation_payload(AppState&, const CommandArgs& args) {
  auto bytes = args.required("bytes", read::u32);
  if (!bytes) return Answer::error(bytes.error());
  if (*bytes > kMaxPayload) return Answer::error("automation_payload answers at most 64 MiB");

  std::string out;
  // The extra 128 bytes leave room for the last record, which may run past the requested size.
  out.reserve(*bytes + 128);
  out += '[';
  // The `+ 1` counts the closing bracket still to come. For `bytes` 0 to 2 the loop never runs and
  // the answer is "[]"; for 3 it writes one whole record, since records are not cut to fit.
  for (std::uint32_t i = 0; out.size() + 1 < *bytes; ++i) {
    if (i > 0) out += ',';
    reply::ObjectWriter(out)
        .text("sampledAt", "2026-03-01T00:00:00.000Z")
        .number("lat", 10.0 + i * 1e-4)
        .number("lon", 106.0 + i * 1e-4)
        .number("cog", 45.5)
        .number("sog", 7.2)
        .close();
  }
  out += ']';
  return Answer::raw(std::move(out));
}

Answer automation_answer_after(AppState&, const CommandArgs& args) {
  auto ms = args.required("ms", read::u32);
  if (!ms) return Answer::error(ms.error());
  if (*ms > kMaxWaitMs) return Answer::error("automation_answer_after waits at most two minutes");
  std::this_thread::sleep_for(std::chrono::milliseconds(*ms));
  return Answer::value(Json(*ms));
}

}  // namespace pelora
