#include "app/lib/replies/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace pelora::reply {
namespace {

// Length of the well-formed UTF-8 sequence at `at`, or 0 when the byte there does not
// start one (overlong forms, surrogates and values past U+10FFFF are not well formed).
std::size_t utf8_sequence(std::string_view s, std::size_t at) {
  const auto b0 = static_cast<unsigned char>(s[at]);
  auto cont = [&](std::size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    if (at + i >= s.size()) return false;
    const auto b = static_cast<unsigned char>(s[at + i]);
    return b >= lo && b <= hi;
  };
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
  if (b0 == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if (b0 == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (b0 >= 0xE1 && b0 <= 0xEF) return cont(1) && cont(2) ? 3 : 0;
  if (b0 == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (b0 >= 0xF1 && b0 <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  if (b0 == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

// Printable ASCII other than quote and backslash: written as it stands.
constexpr bool is_plain(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
}

}  // namespace

void append_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t at = 0; at < text.size();) {
    // Runs of plain characters, which is nearly all of every text, go in whole.
    std::size_t plain = at;
    while (plain < text.size() && is_plain(text[plain])) ++plain;
    out.append(text.data() + at, plain - at);
    at = plain;
    if (at == text.size()) break;

    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      const std::size_t len = utf8_sequence(text, at);
      if (len == 0) {
        out += "\xEF\xBF\xBD";  // U+FFFD for each byte that starts no character
        ++at;
      } else {
        out.append(text.substr(at, len));
        at += len;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:  // the other control characters
        out += "\\u00";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
    ++at;
  }
  out += '"';
}

void append_number(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // Positions, courses and speeds: the shortest plain decimal is already the form, less a
  // ".0" on whole values. (For such magnitudes the fewest fractional digits that read back
  // are the fewest significant ones, so the digits are those of the general case below.)
  if (const double magnitude = std::fabs(value); magnitude >= 1e-5 && magnitude < 1e15) {
    char plain[40];
    const auto [end, ec] = std::to_chars(plain, plain + sizeof plain, value, std::chars_format::fixed);
    (void)ec;  // 40 bytes hold every such value's shortest plain form
    const std::string_view form(plain, static_cast<std::size_t>(end - plain));
    out += form;
    if (form.find('.') == std::string_view::npos) out += ".0";
    return;
  }
  // Shortest round-trip digits from the scientific form "d.ddde±x", then laid out so that
  // magnitudes from 1e-5 up to 1e16 read as plain decimals.
  char sci[40];
  const auto [end, ec] = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
  (void)ec;  // 40 bytes always hold a double's shortest scientific form
  std::string_view form(sci, static_cast<std::size_t>(end - sci));
  if (form.front() == '-') {
    out += '-';
    form.remove_prefix(1);
  }
  const auto e = form.find('e');
  // At most 17 significant digits: a stack buffer keeps the hot track writers allocation-free.
  char digit_buf[24];
  std::size_t digit_count = 0;
  for (char c : form.substr(0, e)) {
    if (c != '.') digit_buf[digit_count++] = c;
  }
  const std::string_view digits(digit_buf, digit_count);
  int exponent = 0;
  const auto exp_text = form.substr(e + 1);
  std::from_chars(exp_text.data() + (exp_text.front() == '+' ? 1 : 0), exp_text.data() + exp_text.size(), exponent);

  const int length = static_cast<int>(digits.size());
  const int point = exponent + 1;  // digits before the decimal point
  if (point >= length && point <= 16) {
    out += digits;
    out.append(static_cast<std::size_t>(point - length), '0');
    out += ".0";
  } else if (point > 0 && point <= 16) {
    out.append(digits.substr(0, static_cast<std::size_t>(point)));
    out += '.';
    out.append(digits.substr(static_cast<std::size_t>(point)));
  } else if (point > -5 && point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else {
    out += digits[0];
    if (length > 1) {
      out += '.';
      out.append(digits.substr(1));
    }
    out += 'e';
    char exp[8];
    const auto [exp_end, exp_ec] = std::to_chars(exp, exp + sizeof exp, point - 1);
    (void)exp_ec;
    out.append(exp, exp_end);
  }
}

void append_integer(std::string& out, std::int64_t value) {
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  (void)ec;
  out.append(buf, end);
}

void append_integer(std::string& out, std::uint64_t value) {
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  (void)ec;
  out.append(buf, end);
}

ObjectWriter& ObjectWriter::key(std::string_view key) {
  if (!first_) out_ += ',';
  first_ = false;
  append_string(out_, key);
  out_ += ':';
  return *this;
}

ObjectWriter& ObjectWriter::null(std::string_view key) {
  this->key(key);
  out_ += "null";
  return *this;
}

ObjectWriter& ObjectWriter::text(std::string_view key, std::string_view value) {
  this->key(key);
  append_string(out_, value);
  return *this;
}

ObjectWriter& ObjectWriter::text(std::string_view key, const std::optional<std::string>& value) {
  return value ? text(key, std::string_view(*value)) : null(key);
}

ObjectWriter& ObjectWriter::number(std::string_view key, double value) {
  this->key(key);
  append_number(out_, value);
  return *this;
}

ObjectWriter& ObjectWriter::number(std::string_view key, const std::optional<double>& value) {
  return value ? number(key, *value) : null(key);
}

ObjectWriter& ObjectWriter::boolean(std::string_view key, bool value) {
  this->key(key);
  out_ += value ? "true" : "false";
  return *this;
}

ObjectWriter& ObjectWriter::text_list(std::string_view key, const std::vector<std::string>& values) {
  this->key(key);
  out_ += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out_ += ',';
    append_string(out_, values[i]);
  }
  out_ += ']';
  return *this;
}

ObjectWriter& ObjectWriter::json(std::string_view key, const Json& value) {
  this->key(key);
  out_ += to_json_text(value);
  return *this;
}

}  // namespace pelora::reply
