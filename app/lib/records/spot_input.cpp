/*
 * Reads the members of a spot's JSON into a SpotInput, then looks into the same JSON once more to
 * mark the fields sent as an explicit null.
 */
#include "app/lib/records/spot_input.h"

#include "app/lib/record_reader.h"

namespace pelora {

namespace member = read::member;

Result<SpotInput> read_spot_input(const Json& value) {
  SpotInput out;
  // Binds the element reader, so that the list reader takes the JSON value alone, as the other
  // readers in the table do.
  auto texts = [](const Json& v) { return read::list(v, read::text); };
  auto read = read::read_record(
      value, "SpotInput",
      {member::optional("name", out.name, read::text), member::optional("lat", out.lat, read::number),
       member::optional("lon", out.lon, read::number), member::optional("note", out.note, read::text),
       member::optional("species", out.species, texts), member::optional("depthM", out.depth_m, read::number),
       member::optional("rating", out.rating, read::u8), member::optional("source", out.source, read::text)});
  if (!read) return fail(std::move(read).error());
  // The form sends null for a field the user emptied; a member left out stays unasked.
  const auto is_null = [&value](const char* key) {
    const auto member = value.find(key);
    return member != value.end() && member->is_null();
  };
  // {"note":null} sets clear_note; {} and {"note":"reef"} both leave it false.
  out.clear_note = is_null("note");
  out.clear_depth_m = is_null("depthM");
  out.clear_rating = is_null("rating");
  return out;
}

}  // namespace pelora
