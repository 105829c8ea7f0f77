#include "app/lib/records/spot_input.h"

#include "app/lib/record_reader.h"

namespace pelora {

namespace member = read::member;

Result<SpotInput> read_spot_input(const Json& value) {
  SpotInput out;
  auto texts = [](const Json& v) { return read::list(v, read::text); };
  auto read = read::read_record(
      value, "SpotInput",
      {member::optional("name", out.name, read::text), member::optional("lat", out.lat, read::number),
       member::optional("lon", out.lon, read::number), member::optional("note", out.note, read::text),
       member::optional("species", out.species, texts), member::optional("depthM", out.depth_m, read::number),
       member::optional("rating", out.rating, read::u8), member::optional("source", out.source, read::text)});
  if (!read) return fail(std::move(read).error());
  return out;
}

}  // namespace pelora
