/*
 * Turns RFC 3339 text, with any Unicode white space around it trimmed, into an instant or an error
 * that says why it was refused. A Scanner walks the text once and keeps the first reason for
 * failure, which the parser passes up and parse_utc_time wraps together with the input.
 * normalize_time_text formats the parsed instant again, so different spellings of one instant give
 * the same text.
 */
#include "ais-core/store/utc_time.h"

#include <date/date.h>

#include <optional>

#include "ais-core/nmea/unicode_space.h"

namespace pelora {
namespace {

constexpr const char* kPrematureEnd = "premature end of input";
constexpr const char* kInvalidCharacters = "input contains invalid characters";
constexpr const char* kOutOfRange = "input is out of range";
constexpr const char* kTrailingInput = "trailing input";

// A left-to-right reader that remembers the first thing wrong with the text.
class Scanner {
 public:
  // Keeps only a view, so the text must outlive the scanner.
  explicit Scanner(std::string_view text) : text_(text) {}

  // Exactly `count` decimal digits.
  std::optional<int> digits(int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
      if (pos_ == text_.size()) return failed(kPrematureEnd);
      const char c = text_[pos_];
      if (c < '0' || c > '9') return failed(kInvalidCharacters);
      value = value * 10 + (c - '0');
      ++pos_;
    }
    return value;
  }

  bool expect(std::string_view accepted) {
    // `failed` returns an empty optional, so has_value() is false here: one expression records the
    // reason and gives the bool result.
    if (pos_ == text_.size()) return failed(kPrematureEnd).has_value();
    if (accepted.find(text_[pos_]) == std::string_view::npos) return failed(kInvalidCharacters).has_value();
    ++pos_;
    return true;
  }

  std::optional<char> peek() const {
    if (pos_ == text_.size()) return std::nullopt;
    return text_[pos_];
  }
  // Does not check for the end, so call it only after peek() has returned a character.
  void skip() { ++pos_; }
  bool at_end() const { return pos_ == text_.size(); }

  std::optional<int> failed(const char* reason) {
    // The first reason wins; a later failure cannot replace it.
    if (reason_ == nullptr) reason_ = reason;
    return std::nullopt;
  }
  // Null until something has failed, so it is read only after digits() or expect() has reported
  // failure.
  const char* reason() const { return reason_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  const char* reason_ = nullptr;
};

// The instant, or the reason the text is not RFC 3339.
Result<SystemTime, const char*> parse_rfc3339(std::string_view text) {
  using namespace std::chrono;
  Scanner in(text);
  const auto y = in.digits(4);
  if (!y || !in.expect("-")) return Failure{in.reason()};
  const auto mo = in.digits(2);
  if (!mo || !in.expect("-")) return Failure{in.reason()};
  const auto d = in.digits(2);
  if (!d || !in.expect("Tt ")) return Failure{in.reason()};
  const auto h = in.digits(2);
  if (!h || !in.expect(":")) return Failure{in.reason()};
  const auto mi = in.digits(2);
  if (!mi || !in.expect(":")) return Failure{in.reason()};
  const auto s = in.digits(2);
  if (!s) return Failure{in.reason()};

  // Fractional seconds: any number of digits, kept to the nanosecond.
  nanoseconds fraction{0};
  if (in.peek() == '.') {
    in.skip();
    int count = 0;
    std::int64_t ns = 0;
    while (in.peek() && *in.peek() >= '0' && *in.peek() <= '9') {
      // Digits past the ninth are consumed but dropped, not rounded, which also keeps `ns` below
      // one billion.
      if (count < 9) ns = ns * 10 + (*in.peek() - '0');
      ++count;
      in.skip();
    }
    // A point with no digit after it is refused: "." at the end is a premature end, ".Z" an
    // invalid character.
    if (count == 0) return Failure{in.at_end() ? kPrematureEnd : kInvalidCharacters};
    // Pads a short fraction to nine places: ".25" leaves ns = 25 and count = 2, and seven
    // multiplications give 250,000,000.
    for (int i = count; i < 9; ++i) ns *= 10;
    fraction = nanoseconds{ns};
  }

  minutes offset{0};
  const auto zone = in.peek();
  if (!zone) return Failure{kPrematureEnd};
  if (*zone == 'Z' || *zone == 'z') {
    in.skip();
  } else if (*zone == '+' || *zone == '-') {
    in.skip();
    const auto oh = in.digits(2);
    if (!oh || !in.expect(":")) return Failure{in.reason()};
    const auto om = in.digits(2);
    if (!om) return Failure{in.reason()};
    if (*oh > 23 || *om > 59) return Failure{kOutOfRange};
    offset = hours{*oh} + minutes{*om};
    if (*zone == '-') offset = -offset;
  } else {
    return Failure{kInvalidCharacters};
  }
  if (!in.at_end()) return Failure{kTrailingInput};

  const date::year_month_day ymd{date::year{*y}, date::month{static_cast<unsigned>(*mo)},
                                 date::day{static_cast<unsigned>(*d)}};
  // ok() catches days the month does not have, such as 2023-02-29. A second of 60 is out of range
  // here.
  if (!ymd.ok() || *h > 23 || *mi > 59 || *s > 59) return Failure{kOutOfRange};
  const auto local = date::sys_days{ymd} + hours{*h} + minutes{*mi} + seconds{*s};
  // Subtracting the offset can change the date: 2024-01-01T00:30:00+01:00 is 2023-12-31T23:30:00
  // in UTC.
  return SystemTime{local.time_since_epoch() - offset + fraction};
}

}  // namespace

Result<SystemTime> parse_utc_time(std::string_view text) {
  auto parsed = parse_rfc3339(nmea::trim_space(text));
  // Quotes the text as it was given, before trimming.
  if (!parsed) return fail("invalid time " + std::string(text) + ": " + parsed.error());
  return *parsed;
}

Result<std::string> normalize_time_text(std::string_view text) {
  auto parsed = parse_utc_time(text);
  if (!parsed) return fail(std::move(parsed).error());
  return format_rfc3339_ms(*parsed);
}

}  // namespace pelora
