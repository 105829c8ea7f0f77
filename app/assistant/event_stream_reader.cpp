#include "app/assistant/event_stream_reader.h"

#include <algorithm>

#include "core/base/unicode_text.h"

namespace pelora {
namespace {

constexpr std::string_view kDataField = "data:";

// The first separator at or after `from`: its offset and length, or npos.
std::pair<std::size_t, std::size_t> find_separator(std::string_view text, std::size_t from) {
  const std::size_t lf = text.find("\n\n", from);
  const std::size_t crlf = text.find("\r\n\r\n", from);
  if (crlf < lf) return {crlf, 4};
  return {lf, 2};
}

}  // namespace

Json event_data_json(std::string_view event_text) {
  std::string text = to_valid_utf8(event_text);
  std::erase(text, '\r');
  std::string data;
  bool any = false;
  std::string_view rest = text;
  while (true) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    if (line.starts_with(kDataField)) {
      if (any) data += '\n';
      data += trim_white_space_start(line.substr(kDataField.size()));
      any = true;
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  if (!any) return Json(Json::value_t::discarded);
  return parse_json_text(data);
}

EventStreamReader::Outcome EventStreamReader::feed(std::string_view piece, const EventHandler& on_event) {
  buffer_.append(piece);
  for (;;) {
    const std::string_view unread = std::string_view(buffer_).substr(start_);
    // A separator may have begun in the bytes already scanned: look back three.
    const std::size_t from = scanned_ >= 3 ? scanned_ - 3 : 0;
    const auto [at, length] = find_separator(unread, from);
    if (at == std::string_view::npos) {
      scanned_ = unread.size();
      break;
    }
    Json event = event_data_json(unread.substr(0, at));
    start_ += at + length;
    scanned_ = 0;
    if (!event.is_discarded() && !on_event(event)) return Outcome::stopped;
  }
  // Moving the unread tail to the front costs no more than the bytes handed over.
  if (start_ > 0 && start_ >= buffer_.size() / 2) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  if (pending_bytes() > max_pending_) return Outcome::too_long;
  return Outcome::more;
}

}  // namespace pelora
