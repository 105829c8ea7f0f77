// The page's files as they are stored inside the executable: one brotli stream per
// file in one blob, found through an index sorted by URL path.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"

namespace pelora::platform {

struct AssetEntry {
  std::string_view path;  // URL path with a leading "/", e.g. "/assets/index.js"
  std::uint64_t offset;   // of the compressed bytes in the blob
  std::uint64_t length;   // compressed length
  std::uint64_t size;     // length once decompressed
  std::string_view mime;  // Content-Type to answer with
};

// The lookup key of a request path: percent-decoded, one trailing "/" removed, a
// leading "/" ensured, and "/index.html" for an empty path.
std::string asset_key(std::string_view request_path);

class AssetCatalog {
 public:
  // `index` must be sorted by path (the packer writes it so).
  AssetCatalog(std::span<const AssetEntry> index, std::span<const std::uint8_t> blob) : index_(index), blob_(blob) {}

  // The entry stored under exactly `key`, or null.
  const AssetEntry* find(std::string_view key) const;

  // The entry that answers a request path: the key itself, then key + ".html", then
  // key + "/index.html", else the entry page (a page route such as "/terms" reloads
  // the page). Null only when the set has no entry page.
  const AssetEntry* resolve(std::string_view request_path) const;

  // The entry's decompressed bytes.
  Result<std::string> read(const AssetEntry& entry) const;

  std::size_t size() const { return index_.size(); }

 private:
  std::span<const AssetEntry> index_;
  std::span<const std::uint8_t> blob_;
};

struct AnswerHeader {
  std::string_view name;
  std::string value;
};

// The headers of the answer with `entry`: its Content-Type, "no-cache", and the page's
// content security policy (none when empty). The policy goes with every answer, not
// only with documents: a worker started from a script file is bound by the policy of
// that file's own answer, not by the page that starts it.
std::vector<AnswerHeader> asset_answer_headers(const AssetEntry& entry, std::string_view policy);

// The page built into this executable (empty when it was built without one).
const AssetCatalog& embedded_page();

}  // namespace pelora::platform
