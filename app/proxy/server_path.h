// A request path as a server that tidies it before routing reads it. Servers differ in
// what they tidy: some decode percent-escapes (more than once behind a second server),
// merge repeated slashes, drop ";" parameters, drop dots and spaces at the end of a
// segment, or resolve dot segments. A proxy rule that refuses a path must refuse every
// spelling any of them reads as that path, so its tests run on this reading.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelora {

// One segment as compared: ASCII lower case, from the first ";" on dropped, dots and
// spaces at the end dropped. Decoding is the caller's.
std::string segment_stem(std::string_view segment);

// Whether a stem is `name` or `name` followed by a character other than an ASCII letter
// or digit ("auth.", "admin-users"): a name a server may route like `name`, and one no
// path of the page ever has.
bool resembles(std::string_view stem, std::string_view name);

// The readings a path may get, each beginning with "/": as written in ASCII lower case;
// decoded until nothing changes, "\" read as "/", segments by `segment_stem`, empty and
// "." segments dropped; and that with ".." resolved too. A rule refuses a path when any
// reading is one it refuses: resolving may hide what a server that does not resolve reads.
std::vector<std::string> server_path_readings(std::string_view path);

}  // namespace pelora
