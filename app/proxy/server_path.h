// A request path as a server that tidies it before routing reads it. Servers differ in
// what they tidy: some decode percent-escapes (more than once behind a second server),
// compare letters ignoring case or compatibility forms ("ＡＤＭＩＮ", "admın" with a
// dotless i), merge repeated slashes, drop ";" parameters, trim what they take for
// blank around a segment (path_characters.h) and dots and spaces at its end. A proxy rule that refuses a path must
// refuse every spelling any of them reads as that path, so its tests run on these readings.
//
// Dot segments have no such reading. Each server resolves its own kind: one reads "..;x"
// as "..", the next ".. ", the next "%252e%252e", and to the others these are names, so
// that "..." is ".." to one and a name to another. Resolving them all, or none, reads a
// path differently from some server; a rule can only refuse every path that holds one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelora {

// Decoded text as a server that folds letters compares it: the dotless "ı" and the
// dotted capital "İ" read as "i" (case-insensitive comparison and Turkish casing map
// them there; compatibility folding does not), then `compatibility_fold`, which takes
// full-width and other compatibility forms, "ſ" and the Kelvin sign to ASCII, and
// invisible characters dropped (as NFKC_Casefold drops them: "ad" U+00AD "min" is
// "admin"). None for invalid UTF-8, overlong forms included: servers disagree on what
// those stand for.
std::optional<std::string> folded_path_text(std::string_view decoded);

// One decoded segment as compared: tabs and line ends removed wherever they stand (as URL
// parsers do), from the first ";" on dropped, every character some server trims
// (controls, white space, invisible characters, "+") trimmed around it, dots and those
// characters at its end dropped, ASCII letters lower-cased. Empty for a segment of dots
// and such characters alone, which is no name.
std::string segment_stem(std::string_view segment);

// Whether a stem is `name` or `name` followed by a character other than an ASCII letter
// or digit ("auth.", "admin-users"): a name a server may route like `name`, and one no
// path of the page ever has.
bool resembles(std::string_view stem, std::string_view name);

// Whether some server could read a segment of the path as "." or "..": a segment holding
// dots alone once a ";" parameter is cut and every character some server trims is
// removed, as written or after any number of decodings, folded or not ("%252e%252e",
// ".. ", "+..+", "..%1F", "..;x", "...", "．．"). "\" separates segments once decoded.
// The page never sends one.
bool has_dot_segment_reading(std::string_view path);

// The readings a path may get, each beginning with "/": as written in ASCII lower case;
// decoded until nothing changes (as a chain of servers may read it), "\" read as "/",
// segments by `segment_stem`, empty ones dropped; and the same decoded and folded. Both,
// for folding can hide a name ("login" and a combining accent fold into "logiń") as
// well as reveal one. None, and the path is to be refused, when some server could read
// it in a way not followed here: a dot segment (above), a control character once
// decoded (a NUL is kept by one server, dropped by the next and the end of the path to
// a third; the others one server trims and another keeps), invalid UTF-8 once decoded,
// a "%uXXXX" escape, or text still changing after the rounds of decoding followed here
// (a server decoding until nothing changes reads further).
std::optional<std::vector<std::string>> server_path_readings(std::string_view path);

// Both answers above from one set of decodings, for a caller that words the two
// refusals differently: `readings` is none when `has_dot_segment` holds.
struct ServerPathReading {
  bool has_dot_segment = false;
  std::optional<std::vector<std::string>> readings;
};
ServerPathReading read_server_path(std::string_view path);

}  // namespace pelora
