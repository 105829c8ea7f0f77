/*
 * Opens the chat database file with its schema and wraps the shared connection in a ChatStore, or
 * passes on the error text.
 */
#include "core/chat/chat_store.h"

namespace pelora {
namespace {

// IF NOT EXISTS lets the script run on a file that already has the tables; it does not alter their
// columns. SQLite keeps foreign_keys per connection, so the setting is not stored in the file.
constexpr const char* kChatSchema = R"sql(
PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS chat_conversations (
  id TEXT PRIMARY KEY,
  title TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS chat_messages (
  id TEXT PRIMARY KEY,
  conversation_id TEXT NOT NULL REFERENCES chat_conversations(id) ON DELETE CASCADE,
  seq INTEGER NOT NULL,
  role TEXT NOT NULL,
  text TEXT NOT NULL,
  parts TEXT NOT NULL DEFAULT '[]',
  meta TEXT NOT NULL DEFAULT '{}',
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_chat_messages_conv_seq ON chat_messages(conversation_id, seq);
CREATE INDEX IF NOT EXISTS idx_chat_conversations_updated ON chat_conversations(updated_at);
)sql";

}  // namespace

Result<ChatStore> open_chat_store(const std::filesystem::path& file) {
  auto db = db::open_store_file(file, kChatSchema, kChatLockPoisoned);
  if (!db) return fail(std::move(db).error());
  return ChatStore{std::move(db).value()};
}

}  // namespace pelora
