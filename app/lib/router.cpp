#include "app/lib/router.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "app/lib/task_pool.h"

namespace pelora {
namespace {

// The boundary that keeps exceptions out of the bridge and out of the pools' threads.
Answer run_body(const CommandRow& command, AppState& state, const Json& args) noexcept {
  try {
    return command.body(state, CommandArgs(command.name, args));
  } catch (const std::exception& e) {
    return Answer::error(e.what());
  } catch (...) {
    return Answer::error("command `" + std::string(command.name) + "` failed without an error text");
  }
}

void deliver(Reply& reply, Answer answer) noexcept {
  try {
    reply.send(std::move(answer));
  } catch (...) {
    // The responder itself failed; the request counts as answered and nothing else can
    // reach the page, so this must not take the calling thread down with it.
  }
}

// As run_body, for a body that answers through its reply itself.
void run_reply_body(const CommandRow& command, AppState& state, const Json& args, const SharedReply& reply) noexcept {
  try {
    if (auto now = command.reply_body(state, CommandArgs(command.name, args), reply)) {
      settle(*reply, [&] { return std::move(*now); });
    }
  } catch (const std::exception& e) {
    settle(*reply, [&] { return Answer::error(e.what()); });
  } catch (...) {
    settle(*reply,
           [&] { return Answer::error("command `" + std::string(command.name) + "` failed without an error text"); });
  }
}

void run_command(const CommandRow& command, AppState& state, const Json& args, Reply& reply) noexcept {
  if (command.reply_body != nullptr) {
    SharedReply shared;
    try {
      shared = std::make_shared<Reply>(std::move(reply));
    } catch (...) {
      return deliver(reply, Answer::error("out of memory"));
    }
    return run_reply_body(command, state, args, shared);
  }
  deliver(reply, run_body(command, state, args));
}

// What an asynchronous command carries into its task.
struct CommandTask {
  const CommandRow* command;
  AppState state;
  CommandRequest request;
};

}  // namespace

bool dispatch(const CommandRow* command, AppState& state, CommandRequest&& request) {
  if (command == nullptr) return false;

  if (command->mode == CommandMode::sync) {
    run_command(*command, state, request.args, request.reply);
    return true;
  }

  auto task = std::make_shared<CommandTask>(CommandTask{command, state, std::move(request)});
  const TaskPool pool = command->mode == CommandMode::blocking ? TaskPool::blocking : TaskPool::async;
  const bool queued =
      post_task(pool, [task] { run_command(*task->command, task->state, task->request.args, task->request.reply); });
  if (!queued) deliver(task->request.reply, Answer::error("Solvane Pelora is closing"));
  return true;
}

bool invoke_handler(AppState& state, CommandRequest&& request) {
  return dispatch(find_command(request.name), state, std::move(request));
}

Answer command_not_found(std::string_view name) { return Answer::error("Command " + std::string(name) + " not found"); }

}  // namespace pelora
