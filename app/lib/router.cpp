#include "app/lib/router.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "app/lib/task_pool.h"

namespace pelora {
namespace {

// The boundary that keeps exceptions out of the bridge and out of the pools' threads.
Answer run_body(const CommandRow& command, AppState& state, const CommandArgs& args) noexcept {
  try {
    return command.body(state, args);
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
void run_reply_body(const CommandRow& command, AppState& state, const CommandArgs& args,
                    const SharedReply& reply) noexcept {
  try {
    if (auto now = command.reply_body(state, args, reply)) {
      settle(*reply, [&] { return std::move(*now); });
    }
  } catch (const std::exception& e) {
    settle(*reply, [&] { return Answer::error(e.what()); });
  } catch (...) {
    settle(*reply,
           [&] { return Answer::error("command `" + std::string(command.name) + "` failed without an error text"); });
  }
}

void run_command(const CommandRow& command, AppState& state, const Json& json,
                 const std::shared_ptr<Admission>& admission, Reply& reply) noexcept {
  const CommandArgs args(command.name, json, admission);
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

// The command's admission step, at dispatch. It is not to fail; should it throw all the
// same, the body runs without what it would have set up and answers for itself.
std::shared_ptr<Admission> admitted(const CommandRow& command, AppState& state, const Json& json) noexcept {
  if (command.admit == nullptr) return nullptr;
  try {
    return command.admit(state, CommandArgs(command.name, json));
  } catch (...) {
    return nullptr;
  }
}

// What an asynchronous command carries into its task.
struct CommandTask {
  const CommandRow* command;
  AppState state;
  CommandRequest request;
  std::shared_ptr<Admission> admission;
};

}  // namespace

bool dispatch(const CommandRow* command, AppState& state, CommandRequest&& request) {
  if (command == nullptr) return false;

  std::shared_ptr<Admission> admission = admitted(*command, state, request.args);
  if (command->mode == CommandMode::sync) {
    run_command(*command, state, request.args, admission, request.reply);
    return true;
  }

  auto task = std::make_shared<CommandTask>(CommandTask{command, state, std::move(request), std::move(admission)});
  const TaskPool pool = command->mode == CommandMode::blocking ? TaskPool::blocking : TaskPool::async;
  const bool queued = post_task(pool, [task] {
    run_command(*task->command, task->state, task->request.args, task->admission, task->request.reply);
  });
  if (!queued) deliver(task->request.reply, Answer::error("Solvane Pelora is closing"));
  return true;
}

bool invoke_handler(AppState& state, CommandRequest&& request) {
  return dispatch(find_command(request.name), state, std::move(request));
}

Answer command_not_found(std::string_view name) { return Answer::error("Command " + std::string(name) + " not found"); }

}  // namespace pelora
