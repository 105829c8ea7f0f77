// asset-packer <page folder> <blob out> <index source out> <assembly out> [quality]
//
// Run by the build: packs the page build's output into the executable's asset set.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/asset-packer/asset_pack.h"

namespace {

bool write_if_changed(const std::string& file, const std::string& content) {
  // Unchanged outputs keep their time stamps, so nothing downstream rebuilds.
  std::error_code error;
  if (std::filesystem::file_size(file, error) == content.size() && !error) {
    std::ifstream in(file, std::ios::binary);
    std::string old(content.size(), '\0');
    if (in.read(old.data(), static_cast<std::streamsize>(old.size())) && old == content) return true;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: asset-packer <page folder> <blob out> <index source out> <assembly out> [quality]\n");
    return 2;
  }
  const int quality = argc == 6 ? std::stoi(argv[5]) : 11;
  auto page = pelora::pack::pack_folder(argv[1], quality);
  if (!page) {
    std::fprintf(stderr, "asset-packer: %s\n", page.error().c_str());
    return 1;
  }
  if (page->index.empty()) std::fprintf(stderr, "asset-packer: warning: %s holds no page build\n", argv[1]);
  if (!write_if_changed(argv[2], page->blob) || !write_if_changed(argv[3], pelora::pack::index_source(*page)) ||
      !write_if_changed(argv[4], pelora::pack::blob_assembly(argv[2]))) {
    std::fprintf(stderr, "asset-packer: cannot write the outputs\n");
    return 1;
  }
  return 0;
}
