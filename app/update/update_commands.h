// The page's two update commands.
//
// update_check looks up the published release and keeps what it finds for
// update_install, which downloads the package with its progress on the page's channel,
// verifies its signature, has it installed and restarts the application. Both run as
// tasks on the async pool.
#pragma once

#include "app/lib/app_state.h"
#include "app/lib/command_args.h"
#include "core/base/json_text.h"
#include "core/command/command.h"

namespace pelora {

struct PendingUpdate;

// UpdateInfo: {currentVersion, version, notes (null when blank), pubDate (the document's
// "pub_date" when a text, else null), forceUpdate (its "force_update" when a boolean,
// else false)}.
OrderedJson update_info_json(const PendingUpdate& update);

// UpdateInfo, or null when nothing newer is published. Outside an install the kept
// update is replaced by what this check found, none included.
Answer update_check(AppState& state, const CommandArgs& args);

// `onEvent`: the page's channel for the DownloadEvent messages. Answers only failures:
// after a successful install the application restarts. The kept update stays for
// another try.
Answer update_install(AppState& state, const CommandArgs& args);

}  // namespace pelora
