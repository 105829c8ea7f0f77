/*
 * Reads RFC 3339 date-times into nanosecond UTC time points in one pass from left to right. A
 * small reader keeps the position and the first failure, and its steps return false, so the
 * reading chains them with || and stops at the first mismatch. The date and the time of day are
 * checked against their ranges only after the whole text has been consumed. The optional-returning
 * form runs the same reading and drops the reason.
 */
#include "core/base/time_parse.h"

namespace pelora {
namespace {

constexpr const char* kPrematureEnd = "premature end of input";
constexpr const char* kInvalidCharacters = "input contains invalid characters";
constexpr const char* kOutOfRange = "input is out of range";
constexpr const char* kTrailingInput = "trailing input";

// A left-to-right reader that keeps the first thing wrong with the text.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // Exactly `width` ASCII digits.
  bool digits(std::size_t width, int& out) {
    out = 0;
    for (std::size_t i = 0; i < width; ++i) {
      if (at_end()) return failed(kPrematureEnd);
      const char c = text_[pos_];
      if (c < '0' || c > '9') return failed(kInvalidCharacters);
      out = out * 10 + (c - '0');
      ++pos_;
    }
    return true;
  }

  // One character out of `accepted`.
  bool expect(std::string_view accepted) {
    if (at_end()) return failed(kPrematureEnd);
    if (accepted.find(text_[pos_]) == std::string_view::npos) return failed(kInvalidCharacters);
    ++pos_;
    return true;
  }

  bool at_end() const { return pos_ >= text_.size(); }
  char peek() const { return at_end() ? '\0' : text_[pos_]; }
  void skip() { ++pos_; }

  // Returns false in every case so that a step can fail in one statement. A reason already kept is
  // not replaced.
  bool failed(const char* reason) {
    if (reason_ == nullptr) reason_ = reason;
    return false;
  }
  const char* reason() const { return reason_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  const char* reason_ = nullptr;
};

}  // namespace

Result<SystemTime> read_rfc3339(std::string_view s) {
  using namespace std::chrono;
  Scanner in(s);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  if (!in.digits(4, y) || !in.expect("-") || !in.digits(2, mo) || !in.expect("-") || !in.digits(2, d) ||
      !in.expect("Tt ") || !in.digits(2, h) || !in.expect(":") || !in.digits(2, mi) || !in.expect(":") ||
      !in.digits(2, sec)) {
    return fail(in.reason());
  }
  nanoseconds fraction{0};
  if (in.peek() == '.') {
    in.skip();
    // The weight of the next digit in nanoseconds: ".5" adds 5 * 100,000,000. After nine digits
    // the division has brought it to 0, so further digits are consumed but add nothing.
    std::int64_t scale = 100'000'000;
    bool any = false;
    while (in.peek() >= '0' && in.peek() <= '9') {
      fraction += nanoseconds((in.peek() - '0') * scale);
      scale /= 10;
      any = true;
      in.skip();
    }
    // A point needs at least one digit: text ending in "22." is a premature end, while "22.Z" has
    // an invalid character.
    if (!any) return fail(in.at_end() ? kPrematureEnd : kInvalidCharacters);
  }
  minutes offset{0};
  if (in.at_end()) return fail(kPrematureEnd);
  if (in.peek() == 'Z' || in.peek() == 'z') {
    in.skip();
  } else if (in.peek() == '+' || in.peek() == '-') {
    const bool negative = in.peek() == '-';
    in.skip();
    int oh = 0, om = 0;
    if (!in.digits(2, oh) || !in.expect(":") || !in.digits(2, om)) return fail(in.reason());
    if (oh > 23 || om > 59) return fail(kOutOfRange);
    offset = hours(oh) + minutes(om);
    if (negative) offset = -offset;
  } else {
    return fail(kInvalidCharacters);
  }
  if (!in.at_end()) return fail(kTrailingInput);

  const year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
  // year_month_day can hold impossible dates until ok() is asked, so 2026-02-30 is caught here.
  if (!date.ok() || h > 23 || mi > 59 || sec > 60) return fail(kOutOfRange);  // 60: a leap second
  // The offset is subtracted because the text gives local time: 14:46:22+07:00 becomes 07:46:22
  // UTC. Second 60 carries over into the next minute.
  return SystemTime(sys_days(date)) + hours(h) + minutes(mi) + seconds(sec) + fraction - offset;
}

std::optional<SystemTime> parse_rfc3339(std::string_view text) {
  auto read = read_rfc3339(text);
  if (!read) return std::nullopt;
  return *read;
}

}  // namespace pelora
