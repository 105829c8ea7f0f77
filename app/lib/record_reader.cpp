/*
 * Walks the object's entries, matches each key to a member and lets that member's reader store the
 * value; a second pass looks for required members that never appeared.
 */
#include "app/lib/record_reader.h"

#include <string>
#include <vector>

namespace pelora::read {

Status read_record(const Json& value, std::string_view name, std::initializer_list<Member> members) {
  if (!value.is_object()) return fail(wrong_kind(value, "struct " + std::string(name)));
  std::vector<bool> seen(members.size(), false);
  for (const auto& [key, item] : value.items()) {
    std::size_t index = 0;
    for (const auto& m : members) {
      if (m.key == key) break;
      ++index;
    }
    if (index == members.size()) continue;  // not a member: skipped without looking at it
    const Member& m = members.begin()[index];
    seen[index] = true;
    // For required and defaulted members a null goes to the reader, which decides.
    const bool may_be_none = m.presence == Presence::optional || m.presence == Presence::lenient;
    if (may_be_none && item.is_null()) {
      m.clear();
      continue;
    }
    auto read = m.read(item);
    if (read) continue;
    if (m.presence == Presence::lenient) {
      m.clear();
      continue;
    }
    return read;
  }
  // An absent optional or defaulted member is left untouched, clear included, so its destination
  // must already hold the right value.
  std::size_t index = 0;
  for (const auto& m : members) {
    if (m.presence == Presence::required && !seen[index]) return fail(missing_field(m.key));
    ++index;
  }
  return {};
}

}  // namespace pelora::read
