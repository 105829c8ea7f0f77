/*
 * Finds a kept statement by comparing its exact SQL text with each entry, and drops them all when
 * it meets another connection handle.
 */
#include "core/store/statement_cache.h"

namespace pelora::db {

Result<StatementLoan> StatementCache::get(Connection& db, std::string_view sql) {
  // Statements belong to the connection that prepared them.
  if (owner_ != db.raw()) {
    statements_.clear();
    owner_ = db.raw();
  }
  for (auto& [text, statement] : statements_) {
    if (text == sql) return StatementLoan(statement);
  }
  auto prepared = db.prepare_persistent(sql);
  // A failed prepare adds no entry, so the next call tries again.
  if (!prepared) return fail(std::move(prepared).error());
  auto& kept = statements_.emplace_back(std::string(sql), std::move(prepared).value());
  return StatementLoan(kept.second);
}

}  // namespace pelora::db
