/*
 * Normalization runs before any lock is taken; then, under the save lock, an unreadable old file
 * is set aside, the new text is written and the configuration applied. Each failure returns before
 * apply_links_config, so the running links change only after the write has succeeded.
 */
#include "app/links/links_config_save.h"

#include <cstdio>
#include <mutex>

#include "app/links/links_config_file.h"
#include "app/links/links_config_json.h"

namespace pelora {
namespace {

// The unreadable file of the start goes aside once, before its first replacement.
Status keep_unreadable_file(LinksManager& manager, const std::filesystem::path& file) {
  if (!manager.keep_file_aside) return {};
  auto kept = keep_links_config_aside(file);
  if (!kept) return fail("Không lưu được cấu hình: " + kept.error());
  if (*kept) {
    std::fprintf(stderr, "AIS links: the unreadable %s was kept as %s\n", file.c_str(), (*kept)->c_str());
  }
  // Cleared only when keeping the file did not fail, so after a failure the flag stays set and the
  // next save tries again.
  manager.keep_file_aside = false;
  return {};
}

}  // namespace

Result<LinksStatus> save_links_config(LinksManager& manager, LinksConfig config) {
  auto normalized = normalize_links_config(std::move(config));
  if (!normalized) return fail(std::move(normalized).error());
  {
    std::lock_guard saving(manager.save_lock());
    if (const auto& file = manager.file()) {
      const std::string text = links_config_file_text(*normalized);
      if (auto kept = keep_unreadable_file(manager, *file); !kept) return fail(std::move(kept).error());
      if (auto written = write_links_config_file(*file, text); !written) return fail(std::move(written).error());
    }
    apply_links_config(manager, std::move(normalized).value());
  }
  return links_status_snapshot(manager);
}

}  // namespace pelora
