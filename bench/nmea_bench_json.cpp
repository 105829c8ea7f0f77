/*
 * Builds JSON lines in memory and writes them out in large blocks. Each update is appended as one
 * complete object, its helpers sharing a flag that picks the opening brace or a comma. Appending
 * never touches the stream: text reaches it only on a flush.
 */
#include "nmea_bench_json.h"

#include <charconv>
#include <cstdint>

namespace pelora::bench {
namespace {

constexpr std::size_t kFlushAt = 1 << 20;

void append_escaped(std::string& out, const std::string& value) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : value) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
    // character.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace

void UpdateJsonWriter::number(const char* key, double value) {
  buffer_ += first_member_ ? "{\"" : ",\"";
  first_member_ = false;
  buffer_ += key;
  buffer_ += "\":";
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  buffer_.append(digits, result.ptr);
}

void UpdateJsonWriter::text(const char* key, const std::string& value) {
  buffer_ += first_member_ ? "{\"" : ",\"";
  first_member_ = false;
  buffer_ += key;
  buffer_ += "\":";
  append_escaped(buffer_, value);
}

void UpdateJsonWriter::write(const TargetUpdate& update) {
  first_member_ = true;
  if (update.lat) number("lat", *update.lat);
  if (update.lon) number("lon", *update.lon);
  if (update.cog) number("cog", *update.cog);
  if (update.sog) number("sog", *update.sog);
  if (update.heading) number("heading", *update.heading);
  text("shipClass", update.ship_class);
  if (update.name) text("name", *update.name);
  if (update.nav_status) text("navStatus", *update.nav_status);
  if (update.source_device_id) text("sourceDeviceId", *update.source_device_id);
  // Updates of one batch share their time: format it once.
  if (cached_time_text_.empty() || update.seen_at != cached_time_) {
    // The emptiness test covers the first update, whose time could equal the default cached_time_.
    cached_time_ = update.seen_at;
    cached_time_text_ = format_rfc3339_ms(update.seen_at);
  }
  text("seenAt", cached_time_text_);
  // The fixed comma is right because shipClass and seenAt always come before.
  buffer_ += ",\"mmsi\":";
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, update.mmsi);
  buffer_.append(digits, result.ptr);
  buffer_ += update.is_own ? ",\"isOwn\":true}\n" : ",\"isOwn\":false}\n";
}

void UpdateJsonWriter::flush_if_full() {
  if (buffer_.size() >= kFlushAt) flush();
}

void UpdateJsonWriter::flush() {
  if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
  buffer_.clear();
  std::fflush(out_);
}

}  // namespace pelora::bench
