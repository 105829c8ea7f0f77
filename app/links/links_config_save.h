// Saving a new links configuration: normalize, write ais-links.json, apply, answer the
// status. Each change is on disk before it takes effect.
#pragma once

#include "app/links/links_manager.h"
#include "app/links/links_status.h"
#include "core/base/result.h"
#include "core/links/links_config.h"

namespace pelora {

// The normalization message, the folder's system text or "Không lưu được cấu hình: …";
// after any failure the file, the running configuration and the links are as they were.
// Saves run one at a time, so the file on disk and the configuration applied always come
// from the same call.
Result<LinksStatus> save_links_config(LinksManager& manager, LinksConfig config);

}  // namespace pelora
