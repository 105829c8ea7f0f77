#include "core/nmea/line_splitter.h"

#include <utility>

namespace pelora::nmea {
namespace {

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string LineSplitter::take_partial_line() {
  std::string line(partial_);
  partial_.clear();
  return line;
}

void LineSplitter::reset() {
  partial_.clear();
  discarding_ = false;
}

bool ends_with_checksum(std::string_view text) {
  if (text.size() < 4) return false;
  const char first = text.front();
  if (first != '!' && first != '$' && first != '\\') return false;
  const std::size_t n = text.size();
  return text[n - 3] == '*' && is_hex_digit(text[n - 2]) && is_hex_digit(text[n - 1]);
}

std::vector<std::string> split_lines(LineSplitter& splitter, std::span<const std::byte> chunk) {
  std::vector<std::string> lines;
  std::string& partial = splitter.partial_;
  for (const std::byte b : chunk) {
    const auto c = static_cast<unsigned char>(b);
    if (c == '\n' || c == '\r') {
      if (splitter.discarding_) {
        splitter.discarding_ = false;
        partial.clear();
      } else if (!partial.empty()) {
        lines.emplace_back(partial);
        partial.clear();
      }
    } else if (c >= 0x20 && c <= 0x7E) {
      if (splitter.discarding_) continue;
      // Some senders glue sentences together without line ends; a new start character
      // after a complete checksum begins the next sentence.
      if ((c == '$' || c == '!') && ends_with_checksum(partial)) {
        lines.emplace_back(partial);
        partial.clear();
      }
      if (partial.size() >= kMaxLineLength) {
        splitter.discarding_ = true;
        splitter.dropped_ += partial.size();
        partial.clear();
        continue;
      }
      // The buffer is sized once for the longest line and reused: each handed-out line
      // is the only allocation, and the buffer never grows past the limit.
      if (partial.capacity() < kMaxLineLength) partial.reserve(kMaxLineLength);
      partial.push_back(static_cast<char>(c));
    } else {
      ++splitter.dropped_;
    }
  }
  return lines;
}

std::vector<std::string> split_lines(LineSplitter& splitter, std::string_view chunk) {
  return split_lines(splitter, std::as_bytes(std::span<const char>(chunk.data(), chunk.size())));
}

}  // namespace pelora::nmea
