// Reading one record argument (a JSON object) member by member, by the same rule set as
// every other argument: a value that is not an object is refused as "struct <Name>",
// keys no member has are skipped unread, the first failing member ends the reading
// with its own (innermost) reason, and only then is a missing required member named,
// the first one in declaration order.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "app/lib/json_read.h"

namespace pelora::read {

// How a member may be given: required (a null is a wrong kind), optional (absent and
// null both give none), defaulted (absent keeps the default; a null is a wrong kind), or
// lenient (like optional, but a value that cannot be read also gives none).
enum class Presence { required, optional, defaulted, lenient };

struct Member {
  std::string_view key;
  Presence presence;
  std::function<Status(const Json&)> read;  // reads the value into its destination
  std::function<void()> clear;              // the "none" of optional and lenient members
};

Status read_record(const Json& value, std::string_view name, std::initializer_list<Member> members);

namespace member {

template <typename T, typename Reader>
Member required(std::string_view key, T& into, Reader reader) {
  return {key,
          Presence::required,
          [&into, reader](const Json& v) -> Status {
            auto got = reader(v);
            if (!got) return fail(std::move(got).error());
            into = std::move(got).value();
            return {};
          },
          {}};
}

// `into` already holds the default.
template <typename T, typename Reader>
Member defaulted(std::string_view key, T& into, Reader reader) {
  Member m = required(key, into, reader);
  m.presence = Presence::defaulted;
  return m;
}

template <typename T, typename Reader>
Member optional(std::string_view key, std::optional<T>& into, Reader reader) {
  return {key, Presence::optional,
          [&into, reader](const Json& v) -> Status {
            auto got = reader(v);
            if (!got) return fail(std::move(got).error());
            into = std::move(got).value();
            return {};
          },
          [&into] { into.reset(); }};
}

template <typename T, typename Reader>
Member lenient(std::string_view key, std::optional<T>& into, Reader reader) {
  Member m = optional(key, into, reader);
  m.presence = Presence::lenient;
  return m;
}

}  // namespace member
}  // namespace pelora::read
