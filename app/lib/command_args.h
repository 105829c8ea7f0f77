// Reading a command's page arguments by their camelCase keys, with the router's
// framing of every failure: "invalid args `key` for command `name`: reason".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/lib/json_read.h"

namespace pelora {

class CommandArgs {
 public:
  CommandArgs(std::string_view command, const Json& args) : command_(command), args_(args) {}

  std::string_view command() const { return command_; }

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
};

}  // namespace pelora
