// The links configuration reader on any text: ais-links.json is the user's own file, but
// it is hand-edited, copied between machines and may be damaged; no text may crash or hang
// the start. What the reader admits and normalization keeps must write out in the file's
// form and read back as the same record, which normalization leaves alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/links/links_config_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto read = pelora::links_config_from_text(text);
  if (!read) return 0;
  auto normalized = pelora::normalize_links_config(std::move(read).value());
  if (!normalized) return 0;
  auto back = pelora::links_config_from_text(pelora::links_config_file_text(*normalized));
  if (!back || *back != *normalized) std::abort();
  auto again = pelora::normalize_links_config(*back);
  if (!again || *again != *back) std::abort();
  return 0;
}
