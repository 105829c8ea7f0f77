/*
 * Reads JSON arrays into integer lists; one element of the wrong kind or range fails the whole
 * list.
 */
#include "app/lib/records/number_lists.h"

#include "app/lib/json_read.h"

namespace pelora {

Result<std::vector<std::uint16_t>> u16_list_from_value(const Json& value) { return read::list(value, read::u16); }
Result<std::vector<std::uint32_t>> u32_list_from_value(const Json& value) { return read::list(value, read::u32); }

}  // namespace pelora
