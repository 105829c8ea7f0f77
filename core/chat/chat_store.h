// assistant.sqlite3: the assistant's conversations and their messages.
#pragma once

#include <filesystem>

#include "core/db/store_file.h"

namespace pelora {

inline constexpr const char* kChatLockPoisoned = "Chat database lock poisoned";

struct ChatStore {
  db::SharedConnection db;
};

Result<ChatStore> open_chat_store(const std::filesystem::path& file);

// The locked connection, or "Chat database lock poisoned".
inline Result<Locked<db::Connection>> lock_chat_store(const ChatStore& store) { return store.db->lock(); }

}  // namespace pelora
