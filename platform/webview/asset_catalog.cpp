/*
 * Turns a request path into one stored file and its bytes. asset_key normalises the path, resolve
 * tries it and two longer spellings through the binary search in find, and read unpacks the entry
 * found. The catalog holds only views, so the index and blob must outlive it.
 */
#include "platform/webview/asset_catalog.h"

#include <brotli/decode.h>

#include <algorithm>
#include <optional>

#include "core/base/percent_escape.h"

namespace pelora::platform {
namespace {}  // namespace

std::string asset_key(std::string_view request_path) {
  // Decoding comes first, so an escaped slash is trimmed like a plain one: "/terms%2F" gives
  // "/terms", while "/" is emptied and ends as "/index.html".
  std::string path = percent_decode(request_path);
  if (!path.empty() && path.back() == '/') path.pop_back();
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  if (path.empty()) path = "index.html";
  return "/" + path;
}

const AssetEntry* AssetCatalog::find(std::string_view key) const {
  // The search stops at the first path not below the key, which may be a different one, hence the
  // equality test.
  const auto it = std::lower_bound(index_.begin(), index_.end(), key,
                                   [](const AssetEntry& e, std::string_view k) { return e.path < k; });
  return it != index_.end() && it->path == key ? &*it : nullptr;
}

const AssetEntry* AssetCatalog::resolve(std::string_view request_path) const {
  const std::string key = asset_key(request_path);
  for (const std::string& candidate : {key, key + ".html", key + "/index.html"}) {
    if (const AssetEntry* entry = find(candidate)) return entry;
  }
  return find("/index.html");
}

Result<std::string> AssetCatalog::read(const AssetEntry& entry) const {
  // Subtracting instead of adding cannot overflow: in a 100-byte blob, offset 90 with length 20
  // fails because 20 > 10.
  if (entry.offset > blob_.size() || entry.length > blob_.size() - entry.offset) {
    return fail("asset " + std::string(entry.path) + " lies outside the embedded page");
  }
  std::string out(entry.size, '\0');
  std::size_t decoded = out.size();
  const auto result = BrotliDecoderDecompress(entry.length, blob_.data() + entry.offset, &decoded,
                                              reinterpret_cast<std::uint8_t*>(out.data()));
  // `decoded` goes in as the capacity and comes back as the bytes written, so a stream shorter
  // than the index claims is refused too.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != entry.size) {
    return fail("asset " + std::string(entry.path) + " cannot be decompressed");
  }
  return out;
}

std::vector<AnswerHeader> asset_answer_headers(const AssetEntry& entry, std::string_view policy) {
  std::vector<AnswerHeader> headers{{"Content-Type", std::string(entry.mime)}, {"Cache-Control", "no-cache"}};
  if (!policy.empty()) headers.push_back({"Content-Security-Policy", std::string(policy)});
  return headers;
}

}  // namespace pelora::platform
