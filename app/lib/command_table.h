// The command table: every command the page can call, by its exact name, with the way
// it runs and its body.
//
// Rows live in command_table.cpp; adding a command is one row there. The index that the
// router searches is built from the rows at compile time, grouped by the name's length,
// so finding a command costs one bounds check, one array read and at most a few
// fixed-size comparisons: no map, no hashing, no allocation.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "app/lib/app_state.h"
#include "app/lib/command_args.h"
#include "core/command/command.h"

namespace pelora {

enum class CommandMode {
  sync,      // runs on the main thread inside the router
  async,     // a detached task on the async pool
  blocking,  // a detached task on the blocking pool kept for the AIS links' long calls
};

// Every body first obtains the shared states it names (args.state), then reads its page
// arguments in parameter order (args.required / args.optional), answering the first
// failure, and only then does its work.
using CommandBody = Answer (*)(AppState& state, const CommandArgs& args);

// A body that may answer after it returned: it gives its answer now, or none when it
// handed `reply` on to a continuation that answers, such as one waiting for the session's
// token step (session.h), so that a task waiting for a token refresh holds no thread.
using ReplyBody = std::optional<Answer> (*)(AppState& state, const CommandArgs& args, const SharedReply& reply);

// Runs when the router dispatches the command, on the main thread, before an asynchronous
// command's task is queued; what it sets up reaches the body as args.admission(). It must
// be quick and must not fail: a problem it sees is left for the body to answer.
using AdmitStep = std::shared_ptr<Admission> (*)(AppState& state, const CommandArgs& args);

struct CommandRow {
  constexpr CommandRow() = default;
  constexpr CommandRow(std::string_view n, CommandMode m, CommandBody b) : name(n), mode(m), body(b) {}
  constexpr CommandRow(std::string_view n, CommandMode m, ReplyBody b, AdmitStep a = nullptr)
      : name(n), mode(m), reply_body(b), admit(a) {}

  std::string_view name;
  CommandMode mode = CommandMode::sync;
  CommandBody body = nullptr;  // one of the two bodies is set
  ReplyBody reply_body = nullptr;
  AdmitStep admit = nullptr;  // optional
};

// The rows of one table, sorted by name length, with the first row of every length.
// Built only in constant evaluation: an empty, overlong or repeated name, or a row without
// a body, stops the build instead of surfacing at run time.
template <std::size_t N>
class CommandIndex {
 public:
  static constexpr std::size_t kMaxNameLength = 63;

  consteval explicit CommandIndex(const CommandRow (&rows)[N]) {
    std::copy(rows, rows + N, rows_.begin());
    std::sort(rows_.begin(), rows_.end(),
              [](const CommandRow& a, const CommandRow& b) { return a.name.size() < b.name.size(); });
    for (std::size_t i = 0; i < N; ++i) {
      const auto& row = rows_[i];
      if (row.name.empty() || row.name.size() > kMaxNameLength) throw "command name empty or too long";
      if ((row.body == nullptr) == (row.reply_body == nullptr)) throw "a command row needs exactly one body";
      for (std::size_t j = i + 1; j < N && rows_[j].name.size() == row.name.size(); ++j) {
        if (rows_[j].name == row.name) throw "command listed twice";
      }
    }
    std::size_t row = 0;
    for (std::size_t length = 0; length <= kMaxNameLength + 1; ++length) {
      while (row < N && rows_[row].name.size() < length) ++row;
      first_[length] = static_cast<std::uint16_t>(row);
    }
  }

  // The row named exactly `name` (byte for byte, case-sensitive), or null.
  constexpr const CommandRow* find(std::string_view name) const noexcept {
    if (name.size() > kMaxNameLength) return nullptr;
    for (std::size_t i = first_[name.size()]; i < first_[name.size() + 1]; ++i) {
      if (rows_[i].name == name) return &rows_[i];
    }
    return nullptr;
  }

  constexpr std::span<const CommandRow> rows() const noexcept { return rows_; }

 private:
  static_assert(N < 65536, "the index keeps row positions in 16 bits");
  std::array<CommandRow, N> rows_{};
  std::array<std::uint16_t, kMaxNameLength + 2> first_{};
};

// The application's command, or null when no command has this name.
const CommandRow* find_command(std::string_view name) noexcept;

// Every row of the application's table (for the bridge's diagnostics and for tests).
std::span<const CommandRow> command_table() noexcept;

}  // namespace pelora
