// Reading every row a statement gives, for the store's readers.
#pragma once

#include "core/base/result.h"
#include "core/db/sqlite.h"

namespace pelora {

// Steps `statement` to its end and hands it to `read` at every row; the first failure
// of a step ends the walk with its text.
template <typename Read>
Status for_each_row(db::Statement& statement, Read read) {
  for (;;) {
    auto row = statement.step();
    if (!row) return fail(std::move(row).error());
    if (!*row) return {};
    read(statement);
  }
}

}  // namespace pelora
