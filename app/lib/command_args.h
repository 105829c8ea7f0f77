// Reading a command's page arguments by their camelCase keys, with the router's
// framing of every failure: "invalid args `key` for command `name`: reason".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/lib/json_read.h"

namespace pelora {

// What a command sets up the moment the router dispatches it, on the main thread and
// before its task waits for a thread of the pool: something the page may count on from
// the moment it sent the command (a turn's stop flag). It travels with the task to the
// body and goes when the task does, whether the body ran or not.
class Admission {
 public:
  virtual ~Admission() = default;
};

class CommandArgs {
 public:
  CommandArgs(std::string_view command, const Json& args, std::shared_ptr<Admission> admission = nullptr)
      : command_(command), args_(args), admission_(std::move(admission)) {}

  std::string_view command() const { return command_; }
  const Json& json() const { return args_; }

  // What the command's admission step set up at dispatch; null when it has none, or
  // when the body is called without the router (tests).
  const std::shared_ptr<Admission>& admission() const { return admission_; }

  // A shared state the command names as its parameter `param` (`state`, `links`, `auth`);
  // an empty one fails with the text that names both the parameter and the command.
  template <typename State>
  Result<std::shared_ptr<State>> state(const std::shared_ptr<State>& member, std::string_view param) const {
    if (!member) {
      return fail("state not managed for field `" + std::string(param) + "` on command `" + std::string(command_) +
                  "`");
    }
    return member;
  }

  // A required argument: the key must be there; a null is read (and refused) like any value.
  template <typename Reader>
  auto required(std::string_view key, Reader reader) const -> Result<typename decltype(reader(Json()))::ValueType> {
    const Json* value = find(key);
    if (value == nullptr) {
      return fail(invalid(key, "command " + std::string(command_) + " missing required key " + std::string(key)));
    }
    auto read = reader(*value);
    if (!read) return fail(invalid(key, read.error()));
    return std::move(read).value();
  }

  // An optional argument: a missing key and a JSON null both give none.
  template <typename Reader>
  auto optional(std::string_view key, Reader reader) const
      -> Result<std::optional<typename decltype(reader(Json()))::ValueType>> {
    using Value = typename decltype(reader(Json()))::ValueType;
    const Json* value = find(key);
    if (value == nullptr || value->is_null()) return std::optional<Value>{};
    auto read = reader(*value);
    if (!read) return fail(invalid(key, read.error()));
    return std::optional<Value>(std::move(read).value());
  }

  std::string invalid(std::string_view key, std::string_view reason) const {
    return "invalid args `" + std::string(key) + "` for command `" + std::string(command_) +
           "`: " + std::string(reason);
  }

 private:
  const Json* find(std::string_view key) const {
    if (!args_.is_object()) return nullptr;
    auto it = args_.find(key);
    return it == args_.end() ? nullptr : &*it;
  }

  std::string_view command_;
  const Json& args_;
  std::shared_ptr<Admission> admission_;
};

}  // namespace pelora
