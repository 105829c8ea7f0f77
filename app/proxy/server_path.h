// A request path as a server that tidies it before routing reads it. Servers differ in
// what they tidy: some decode percent-escapes (more than once behind a second server),
// compare letters ignoring case or compatibility forms ("ＡＤＭＩＮ", "admın" with a
// dotless i), merge repeated slashes, drop ";" parameters, trim white space around a
// segment and dots and spaces at its end, or resolve dot segments (".." and "... ", which
// trimming makes one). A proxy rule that refuses a path must refuse every spelling any
// of them reads as that path, so its tests run on these readings.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelora {

// Decoded text as a server that folds letters compares it: the dotless "ı" and the
// dotted capital "İ" read as "i" (case-insensitive comparison and Turkish casing map
// them there; compatibility folding does not), then `compatibility_fold`, which takes
// full-width and other compatibility forms, "ſ" and the Kelvin sign to ASCII. None for
// invalid UTF-8, overlong forms included: servers disagree on what those stand for.
std::optional<std::string> folded_path_text(std::string_view decoded);

// One decoded and folded segment as compared. `stem`: tabs and line ends removed
// wherever they stand (as URL parsers do), from the first ";" on dropped, white space
// around it trimmed, dots and spaces at its end dropped; empty for "." and "..".
// `parent`: the segment is ".." to a server that trims it, dots and white space alone
// with more than one dot (".. ", ". .", "...").
struct SegmentReading {
  std::string stem;
  bool parent = false;
};
SegmentReading read_segment(std::string_view segment);

// Whether a stem is `name` or `name` followed by a character other than an ASCII letter
// or digit ("auth.", "admin-users"): a name a server may route like `name`, and one no
// path of the page ever has.
bool resembles(std::string_view stem, std::string_view name);

// The readings a path may get, each beginning with "/": as written in ASCII lower case;
// decoded and folded until nothing changes (as a chain of servers may read it), "\"
// read as "/", segments by `read_segment`, empty and "." segments dropped; and that with
// ".." resolved too. A rule refuses a path when any reading is one it refuses: resolving
// may hide what a server that does not resolve reads. None, and the path is to be
// refused, when some server could read it in a way not followed here: invalid UTF-8 once
// decoded, or a "%uXXXX" escape.
std::optional<std::vector<std::string>> server_path_readings(std::string_view path);

}  // namespace pelora
