// Writes TargetUpdates as compact JSON objects, one per line: members in camelCase,
// absent values left out. Hand-written so that the output costs little next to decoding.
#pragma once

#include <cstdio>
#include <string>

#include "core/ais/target_update.h"

namespace pelora::bench {

class UpdateJsonWriter {
 public:
  explicit UpdateJsonWriter(std::FILE* out) : out_(out) {}
  UpdateJsonWriter(const UpdateJsonWriter&) = delete;
  UpdateJsonWriter& operator=(const UpdateJsonWriter&) = delete;
  ~UpdateJsonWriter() { flush(); }

  void write(const TargetUpdate& update);
  void flush_if_full();
  void flush();

 private:
  void number(const char* key, double value);
  void text(const char* key, const std::string& value);

  std::FILE* out_;
  std::string buffer_;
  bool first_member_ = true;
  SystemTime cached_time_{};
  std::string cached_time_text_;
};

}  // namespace pelora::bench
