/*
 * Turns the text or JSON value of a links configuration into a LinksConfig, and a LinksConfig back
 * into text. Text is first checked for nesting depth, then parsed by PositionedReader, which
 * builds the value and records under each JSON pointer where that value ended. read_config then
 * walks the value through tables of named fields, and a failure travels up with the pointer of the
 * offending value. links_config_from_text looks that pointer up to add a line and column, while
 * the entry points that take a ready value return the reason alone. Both sides must form pointers
 * with child(), or the lookup finds nothing.
 */
#include "app/links/links_config_json.h"

#include <cstddef>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <span>

#include "app/lib/json_read.h"

namespace pelora {
namespace {

// A failure and the JSON pointer of the value it is about, so that a file's reason can
// name the line and column.
struct ReadError {
  std::string reason;
  std::string pointer;
};

using Read = Result<void, ReadError>;

// Takes the pointer first, the reverse of the order in which ReadError stores its two strings.
ReadError at(std::string pointer, std::string reason) { return {std::move(reason), std::move(pointer)}; }

// Escapes the key as JSON pointers require, so that a slash inside a key cannot pass for a level:
// the key "a/b" under "/x" becomes "/x/a~1b", and a "~" becomes "~0".
std::string child(const std::string& pointer, std::string_view key) {
  std::string out = pointer + "/";
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}
// Element 2 of the list at "/udpPorts" becomes "/udpPorts/2"; indexes count from 0.
std::string child(const std::string& pointer, std::size_t index) { return pointer + "/" + std::to_string(index); }

// Adapts one of the page-argument readers (a value → Result<T>) to the pointer-tracking form.
template <typename T, typename Reader>
Read read_into(T& into, const Json& value, const std::string& pointer, Reader reader) {
  auto got = reader(value);
  // The target is assigned only after success, so a refused value leaves the default in place.
  if (!got) return Failure{at(pointer, std::move(got).error())};
  into = std::move(got).value();
  return {};
}

// Builds the list apart and swaps it in once every element has been read. A given list therefore
// replaces the default one rather than adding to it, an empty array gives an empty list, and the
// first bad element leaves the target as it was.
template <typename T, typename Element>
Read read_list(std::vector<T>& into, const Json& value, const std::string& pointer, Element element) {
  if (!value.is_array()) return Failure{at(pointer, read::wrong_kind(value, "a sequence"))};
  std::vector<T> items;
  items.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    T item{};
    if (auto r = element(item, value[i], child(pointer, i)); !r) return r;
    items.push_back(std::move(item));
  }
  into = std::move(items);
  return {};
}

// Null empties the target, even if it held a default; a key that is absent never gets here and
// leaves the target alone.
template <typename T, typename Reader>
Read read_optional(std::optional<T>& into, const Json& value, const std::string& pointer, Reader reader) {
  if (value.is_null()) {
    into.reset();
    return {};
  }
  T got{};
  if (auto r = read_into(got, value, pointer, reader); !r) return r;
  into = std::move(got);
  return {};
}

// The kinds that can be read from a file. A new kind has to be added here and in the two "expected
// one of" messages of read_kind.
constexpr SourceKind kKinds[] = {SourceKind::udp, SourceKind::tcp, SourceKind::serial, SourceKind::gpsd};

// Compares with source_kind_text, which links_config_json also uses for writing, so both
// directions share one spelling. The match is exact, including case.
std::optional<SourceKind> kind_named(std::string_view text) {
  for (auto kind : kKinds) {
    if (source_kind_text(kind) == text) return kind;
  }
  return std::nullopt;
}

// Accepts a kind in two forms, "udp" or {"udp": null}. The target changes only when the name is
// known.
Read read_kind(SourceKind& into, const Json& value, const std::string& pointer) {
  const Json* name = &value;
  if (value.is_object()) {
    // {"udp": null}: the kind as an object whose one key names it.
    if (value.size() != 1) {
      return Failure{
          at(pointer, "invalid length " + std::to_string(value.size()) + ", expected map with a single key")};
    }
    // Through the object's own iterator: the key of an items() element lives in that
    // temporary element and is gone at the end of the statement.
    const auto member = value.begin();
    const std::string& key = member.key();
    const Json& unit = member.value();
    // Checked before the name: {"foo": 1} is reported as a wrong value at the member "foo", while
    // {"foo": null} is reported as an unknown variant at the kind itself.
    if (!unit.is_null()) return Failure{at(child(pointer, key), read::wrong_kind(unit, "unit variant"))};
    auto kind = kind_named(key);
    if (!kind) {
      return Failure{at(pointer, "unknown variant `" + key + "`, expected one of `udp`, `tcp`, `serial`, `gpsd`")};
    }
    into = *kind;
    return {};
  }
  if (!name->is_string()) return Failure{at(pointer, read::wrong_kind(value, "enum SourceKind"))};
  auto kind = kind_named(name->get_ref<const std::string&>());
  if (!kind) {
    return Failure{at(
        pointer, "unknown variant `" + name->get<std::string>() + "`, expected one of `udp`, `tcp`, `serial`, `gpsd`")};
  }
  into = *kind;
  return {};
}

// One member of a record: its key, whether it must be given, and how its value is read.
struct Field {
  std::string_view key;
  bool required = false;
  // Stores into a target the closure captured by reference, so a Field must not outlive the record
  // it fills.
  std::function<Read(const Json& value, const std::string& pointer)> read;
};

// A record as an object (any order, unknown keys skipped) or as an array of its member
// values in declaration order. Members not given keep the defaults already in place.
Read read_fields(const Json& value, const std::string& pointer, std::string_view name, std::span<const Field> fields) {
  // Marks which fields were given; it matters for the required ones, checked at the end.
  std::vector<bool> seen(fields.size(), false);
  if (value.is_object()) {
    for (const auto& [key, member] : value.items()) {
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].key != key) continue;
        if (auto r = fields[i].read(member, child(pointer, key)); !r) return r;
        seen[i] = true;
      }
    }
  } else if (value.is_array()) {
    // A shorter array is accepted if it reaches the required fields. For a ManualSource, ["a",
    // "udp"] sets id and kind and leaves the rest at their defaults, while ["a"] fails because
    // kind is missing.
    if (value.size() > fields.size()) {
      return Failure{
          at(pointer, "invalid length " + std::to_string(value.size()) + ", expected fewer elements in array")};
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (auto r = fields[i].read(value[i], child(pointer, i)); !r) return r;
      seen[i] = true;
    }
  } else {
    return Failure{at(pointer, read::wrong_kind(value, "struct " + std::string(name)))};
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Reported at the record's own pointer, since the missing member has none; in a file the
    // position is thus the end of the record. A bad value among the given members is reported
    // before this.
    if (fields[i].required && !seen[i]) return Failure{at(pointer, read::missing_field(fields[i].key))};
  }
  return {};
}

Read read_source(ManualSource& source, const Json& value, const std::string& pointer) {
  using P = const std::string&;
  using V = const Json&;
  // The order is part of the format: in the array form a value's index selects its row. Inserting
  // or moving a row changes the meaning of such arrays.
  const Field fields[] = {
      {"id", false, [&](V v, P p) { return read_into(source.id, v, p, read::text); }},
      {"kind", true, [&](V v, P p) { return read_kind(source.kind, v, p); }},
      {"enabled", false, [&](V v, P p) { return read_into(source.enabled, v, p, read::boolean); }},
      {"host", false, [&](V v, P p) { return read_optional(source.host, v, p, read::text); }},
      {"port", false, [&](V v, P p) { return read_optional(source.port, v, p, read::u16); }},
      {"path", false, [&](V v, P p) { return read_optional(source.path, v, p, read::text); }},
      {"baud", false, [&](V v, P p) { return read_optional(source.baud, v, p, read::u32); }},
      {"label", false, [&](V v, P p) { return read_optional(source.label, v, p, read::text); }},
  };
  return read_fields(value, pointer, "ManualSource", fields);
}

// Makes a read_list element reader from a plain value reader. T has to be spelled out by the
// caller because it cannot be deduced from the reader.
template <typename T, typename Reader>
auto element_of(Reader reader) {
  return [reader](T& into, const Json& v, const std::string& p) { return read_into(into, v, p, reader); };
}

Read read_sources(std::vector<ManualSource>& into, const Json& value, const std::string& pointer) {
  return read_list(into, value, pointer, read_source);
}

Result<LinksConfig, ReadError> read_config(const Json& value) {
  using P = const std::string&;
  using V = const Json&;
  // Starting from the defaults is what lets a file leave out any key: no field below is required,
  // so {} yields the default configuration.
  LinksConfig config = default_links_config();
  const Field fields[] = {
      {"autoConnect", false, [&](V v, P p) { return read_into(config.auto_connect, v, p, read::boolean); }},
      {"autoUdp", false, [&](V v, P p) { return read_into(config.auto_udp, v, p, read::boolean); }},
      {"udpPorts", false,
       [&](V v, P p) { return read_list(config.udp_ports, v, p, element_of<std::uint16_t>(read::u16)); }},
      {"autoSerial", false, [&](V v, P p) { return read_into(config.auto_serial, v, p, read::boolean); }},
      {"serialBauds", false,
       [&](V v, P p) { return read_list(config.serial_bauds, v, p, element_of<std::uint32_t>(read::u32)); }},
      {"autoNetwork", false, [&](V v, P p) { return read_into(config.auto_network, v, p, read::boolean); }},
      {"tcpPorts", false,
       [&](V v, P p) { return read_list(config.tcp_ports, v, p, element_of<std::uint16_t>(read::u16)); }},
      {"extraHosts", false,
       [&](V v, P p) { return read_list(config.extra_hosts, v, p, element_of<std::string>(read::text)); }},
      {"sources", false, [&](V v, P p) { return read_sources(config.sources, v, p); }},
  };
  if (auto r = read_fields(value, "", "LinksConfig", fields); !r) return Failure{std::move(r).error()};
  return config;
}

// ---- The file's text: a JSON value with the line and column where each value ended.

struct TextPosition {
  // Lines count from 1. The column is the number of bytes already taken from the current line, so
  // it is 0 at the start of a line and a letter of three UTF-8 bytes adds 3.
  std::size_t line = 1;
  std::size_t column = 0;
};

// Counts lines and columns as the JSON parser pulls characters through it.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  // The cursor is shared by pointer because the parser works on copies of the iterator, and the
  // count must still reach the caller. Only one copy may be advanced, or characters would be
  // counted twice; the end iterator is just compared against.
  CountingIterator(const char* at, TextPosition* cursor) : at_(at), cursor_(cursor) {}
  reference operator*() const { return *at_; }
  CountingIterator& operator++() {
    if (*at_ == '\n') {
      ++cursor_->line;
      cursor_->column = 0;
    } else {
      ++cursor_->column;
    }
    ++at_;
    return *this;
  }
  CountingIterator operator++(int) {
    auto before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingIterator& other) const { return at_ == other.at_; }

 private:
  const char* at_;
  TextPosition* cursor_;
};

// Builds the value like the library's own reader, and also refuses a key given twice in
// one object and notes where every value ended.
class PositionedReader final : public nlohmann::json_sax<Json> {
 public:
  // Keeps a reference to the moving cursor, not a snapshot, so the cursor must outlive the reader.
  explicit PositionedReader(const TextPosition& cursor) : cursor_(cursor) {}

  Json root;
  // JSON pointer to the cursor's place when the value was completed; for an object or array, that
  // is at its closing bracket.
  std::map<std::string, TextPosition> ends;
  std::string error;

  bool null() override { return put(Json(nullptr)); }
  bool boolean(bool v) override { return put(Json(v)); }
  bool number_integer(number_integer_t v) override { return put(Json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return put(Json(v)); }
  bool number_float(number_float_t v, const string_t& /*text*/) override { return put(Json(v)); }
  bool string(string_t& v) override { return put(Json(std::move(v))); }
  bool binary(binary_t& v) override { return put(Json::binary(std::move(v))); }

  bool start_object(std::size_t /*size*/) override { return open(Json::object()); }
  bool key(string_t& key) override {
    if (open_.back().value->contains(key)) {
      error = "duplicate field `" + key + "`" + where(cursor_);
      return false;
    }
    key_ = std::move(key);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t /*size*/) override { return open(Json::array()); }
  bool end_array() override { return close(); }

  bool parse_error(std::size_t /*position*/, const std::string& /*last_token*/,
                   const nlohmann::detail::exception& e) override {
    // "[json.exception.parse_error.101] parse error at line 1, column 5: …" without its tag.
    std::string text = e.what();
    // Skips the tag's closing bracket and the space after it; text without the tag is kept whole.
    if (auto tag_end = text.find("] "); text.starts_with("[json.exception") && tag_end != std::string::npos) {
      text.erase(0, tag_end + 2);
    }
    error = std::move(text);
    return false;
  }

  static std::string where(const TextPosition& p) {
    return " at line " + std::to_string(p.line) + " column " + std::to_string(p.column);
  }

 private:
  struct Open {
    // Points into the tree under root. It stays valid because a parent gets no further element
    // while one of its children is open; the push_back that might move elements comes after the
    // child has closed and left the stack.
    Json* value;
    std::string pointer;
  };

  // Places a value in the open container (or as the root); the pointer it got.
  std::pair<Json*, std::string> place(Json&& value) {
    if (open_.empty()) {
      root = std::move(value);
      return {&root, ""};
    }
    Open& parent = open_.back();
    if (parent.value->is_array()) {
      parent.value->push_back(std::move(value));
      return {&parent.value->back(), child(parent.pointer, parent.value->size() - 1)};
    }
    // key_ is used up here, before a nested object can overwrite it with its own keys, so one
    // string is enough for all levels.
    Json& slot = (*parent.value)[key_];
    slot = std::move(value);
    return {&slot, child(parent.pointer, key_)};
  }

  bool put(Json&& value) {
    ends[place(std::move(value)).second] = cursor_;
    return true;
  }
  bool open(Json&& container) {
    auto [value, pointer] = place(std::move(container));
    // Keeps the address of the container as stored in the tree, so that later members go into it
    // and not into the moved-from argument.
    open_.push_back({value, std::move(pointer)});
    return true;
  }
  bool close() {
    ends[open_.back().pointer] = cursor_;
    open_.pop_back();
    return true;
  }

  const TextPosition& cursor_;
  std::vector<Open> open_;
  std::string key_;
};

// An empty optional is written as null instead of being left out, and read_optional turns it back
// into empty.
void put_optional_text(OrderedJson& out, const char* key, const std::optional<std::string>& value) {
  out[key] = value ? OrderedJson(*value) : OrderedJson(nullptr);
}
template <typename Int>
void put_optional_integer(OrderedJson& out, const char* key, const std::optional<Int>& value) {
  out[key] = value ? OrderedJson(*value) : OrderedJson(nullptr);
}

}  // namespace

// There is no text behind the value to point into, so the pointer is dropped and the reason stands
// alone.
Result<LinksConfig> links_config_from_value(const Json& value) {
  auto config = read_config(value);
  if (!config) return fail(std::move(config).error().reason);
  return std::move(config).value();
}

// Reads the list of sources on its own, under the same rules as the "sources" member of a whole
// configuration; the first bad source fails the list.
Result<std::vector<ManualSource>> manual_sources_from_value(const Json& value) {
  std::vector<ManualSource> sources;
  if (auto r = read_sources(sources, value, ""); !r) return fail(std::move(r).error().reason);
  return sources;
}

Result<LinksConfig> links_config_from_text(std::string_view text) {
  // The positioned reader keeps a pointer text per open level and the value it builds is
  // copied and freed level by level: a deep nest would take quadratic memory, then stack.
  if (!json_nesting_within(text)) return fail("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  TextPosition cursor;
  PositionedReader reader(cursor);
  // Both iterators share the cursor that the reader watches. The parse covers the whole text, so
  // anything but whitespace after the value is an error too.
  const bool parsed = Json::sax_parse(CountingIterator(text.data(), &cursor),
                                      CountingIterator(text.data() + text.size(), &cursor), &reader);
  if (!parsed) return fail(reader.error.empty() ? std::string("unreadable JSON") : reader.error);
  auto config = read_config(reader.root);
  if (!config) {
    const auto& error = config.error();
    auto end = reader.ends.find(error.pointer);
    return fail(error.reason + (end == reader.ends.end() ? "" : PositionedReader::where(end->second)));
  }
  return std::move(config).value();
}

// The keys must be spelled exactly as in the tables of read_config and read_source. Those skip
// unknown keys, so a mismatch would raise no error: the setting would be saved and then silently
// come back as its default.
OrderedJson links_config_json(const LinksConfig& config) {
  OrderedJson out = OrderedJson::object();
  out["autoConnect"] = config.auto_connect;
  out["autoUdp"] = config.auto_udp;
  out["udpPorts"] = config.udp_ports;
  out["autoSerial"] = config.auto_serial;
  out["serialBauds"] = config.serial_bauds;
  out["autoNetwork"] = config.auto_network;
  out["tcpPorts"] = config.tcp_ports;
  out["extraHosts"] = config.extra_hosts;
  OrderedJson sources = OrderedJson::array();
  for (const auto& source : config.sources) {
    OrderedJson s = OrderedJson::object();
    s["id"] = source.id;
    s["kind"] = std::string(source_kind_text(source.kind));
    s["enabled"] = source.enabled;
    put_optional_text(s, "host", source.host);
    put_optional_integer(s, "port", source.port);
    put_optional_text(s, "path", source.path);
    put_optional_integer(s, "baud", source.baud);
    put_optional_text(s, "label", source.label);
    sources.push_back(std::move(s));
  }
  out["sources"] = std::move(sources);
  return out;
}

std::string links_config_file_text(const LinksConfig& config) {
  // Indents by two spaces and keeps non-ASCII text as it is. Bytes that are not valid UTF-8, for
  // instance in a label, become the replacement character; the default handler would throw and the
  // save would fail.
  return links_config_json(config).dump(2, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace pelora
