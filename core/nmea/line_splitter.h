// Cuts a byte stream that arrives in arbitrary chunks (datagrams, TCP reads, serial
// reads) into printable lines. Bounded by design: whatever arrives, no more than
// kMaxLineLength characters are ever buffered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelora::nmea {

inline constexpr std::size_t kMaxLineLength = 1024;

// One splitter per receiving source: it carries the unfinished line from one chunk to the next.
class LineSplitter {
 public:
  // Printable characters received since the last line end (never more than kMaxLineLength).
  std::string_view partial_line() const { return partial_; }
  // Hands the unfinished line over and forgets it (used when a caller decides the line is complete).
  std::string take_partial_line();
  bool discarding() const { return discarding_; }
  // Bytes thrown away so far: non-printable bytes and overlong lines. Never reset.
  std::uint64_t dropped_bytes() const { return dropped_; }
  // Forgets the unfinished line and leaves discard mode; the dropped count stays.
  void reset();

 private:
  friend std::vector<std::string> split_lines(LineSplitter& splitter, std::span<const std::byte> chunk);

  std::string partial_;
  bool discarding_ = false;
  std::uint64_t dropped_ = 0;
};

// Consumes one chunk in order and returns the lines it completed, oldest first. Every
// line is 1 to kMaxLineLength printable ASCII characters (0x20..0x7E).
std::vector<std::string> split_lines(LineSplitter& splitter, std::span<const std::byte> chunk);
std::vector<std::string> split_lines(LineSplitter& splitter, std::string_view chunk);

// True when `text` looks like one whole sentence: at least 4 characters, starting with
// "!", "$" or a backslash (a TAG block), ending with "*" and two hexadecimal digits.
bool ends_with_checksum(std::string_view text);

}  // namespace pelora::nmea
