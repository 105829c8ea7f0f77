// The arguments of one tool call as the model sent them: which calls are read at all,
// the object an executor gets, and the short copy the answer keeps and the page shows.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/base/json_text.h"

namespace pelora {

// No tool takes more than a few KiB of arguments (a full chart is about 30 KiB), while a
// model led astray can send MiBs of them in every round, each parsed into a tree many
// times its size. A call past either bound is not run and the model is told why.
inline constexpr std::size_t kMaxArgumentBytes = 64 * 1024;
// Far beyond the deepest schema (a map line's points: 4 levels), and far enough below
// the stored chat's read limit that a step's input, two levels down in the stored
// parts, always reads back.
inline constexpr std::size_t kMaxArgumentDepth = 32;
// The call id and the name are kept with the step; the gateway's ids are a few dozen
// bytes and every tool name fits in 32.
inline constexpr std::size_t kMaxCallIdBytes = 256;
inline constexpr std::size_t kMaxToolNameBytes = 128;

// What a step keeps of its arguments for the page: the arguments themselves up to this
// size, else a shortened copy of about this size.
inline constexpr std::size_t kShownArgumentBytes = 4 * 1024;

// The text standing in for what a shortened copy leaves out.
inline constexpr std::string_view kLeftOut = "…";

// What the model is told of a call that is not run.
inline constexpr std::string_view kArgumentsTooLong =
    "not run: the arguments are longer than 64 KiB; call it again with shorter arguments";
inline constexpr std::string_view kArgumentsTooDeep = "not run: the arguments nest deeper than 32 levels";
// The output of a call pairs with it only by its call id, a text.
inline constexpr std::string_view kCallIdNotText =
    "not run: the call has no call_id text; send every call with its call_id as a string";
inline constexpr std::string_view kCallIdTooLong = "not run: the call id is longer than 256 bytes";
inline constexpr std::string_view kToolNameTooLong = "not run: the tool name is longer than 128 bytes";
// A gateway may hand `arguments` over already parsed, as an array or an object of any
// size: such a tree escapes the bounds above, so it is never read.
inline constexpr std::string_view kArgumentsNotText =
    "not run: the arguments are not a JSON text; send them as one JSON object in a string";

// Why a call is not run, one of the texts above; none for a call that runs.
std::optional<std::string_view> call_not_run_reason(const Json& call);

// `text` when it fits in `bound` bytes; otherwise its first bytes, "…" and a hash of
// the whole, `bound` bytes at most, so that two long texts that begin alike stay apart.
std::string shortened_id(std::string_view text, std::size_t bound);

// The call ids a turn has sent back to the gateway so far. An overlong id goes back
// shortened, and the call's output item carries the same short id, so the two still
// pair; no two calls of the turn get the same short id.
class TurnCallIds {
 public:
  // The id the call goes back with, its output item included. A call whose call_id is
  // missing or not a text (it is not run) goes back under its item id, so the model can
  // still be told why; none when it has neither: the gateway reads no call without a
  // call_id, so such a call does not go back at all.
  std::optional<std::string> carried(const Json& call);

 private:
  std::set<std::string, std::less<>> sent_;
};

// The call as later rounds send it back to the gateway under `call_id`, rebuilt from the members a
// function call has (type, id, call_id, name, arguments, status): every later round
// resends it over the boat's link, so nothing else the gateway put in it goes back, an
// overlong id or name goes back shortened, and the arguments of a call that is not run
// (`runs` false: refused for its bounds, or past the calls a round runs) go back as "{}"
// (the model has been told why the call did not run, and asks again in full).
Json carried_call(const Json& call, std::string call_id, bool runs);

// The call's `arguments` text read as an object; {} when it is missing, not a string,
// not JSON or not an object.
Json call_arguments(const Json& call);

// `arguments` when its JSON text takes at most `budget` bytes; otherwise a copy of about
// that size: members (in key order) and elements while they fit, a long text cut with
// "…" at its end, and "…" in place of the rest (an element of an array, a member "…"
// of an object).
Json shortened_arguments(const Json& arguments, std::size_t budget);

}  // namespace pelora
