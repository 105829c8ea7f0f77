// Packing the page build's output folder into one blob of brotli streams and a sorted
// index, which the build links into the executable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"

namespace pelora::pack {

struct PackedAsset {
  std::string path;  // URL path with a leading "/"
  std::uint64_t offset = 0;
  std::uint64_t length = 0;  // compressed
  std::uint64_t size = 0;    // original
  std::string mime;
};

struct PackedPage {
  std::vector<PackedAsset> index;  // sorted by path, byte-wise
  std::string blob;
};

// Every regular file under `folder`, each compressed on its own at brotli `quality`.
// A missing folder gives an empty page.
Result<PackedPage> pack_folder(const std::filesystem::path& folder, int quality);

// The Content-Type the page's server answers for a file, by its extension.
std::string_view mime_type_for(std::string_view path);

// C++ source that defines `embedded_page()` over the index, with the blob reached
// through the two assembler symbols that bracket it.
std::string index_source(const PackedPage& page);

// Assembler source that links `blob_file` between those two symbols.
std::string blob_assembly(const std::filesystem::path& blob_file);

}  // namespace pelora::pack
