#include "app/update/update_commands.h"

#include <fstream>

#include "app/lib/update_state.h"
#include "app/update/package_download.h"
#include "app/update/release_check.h"
#include "app/update/updater.h"
#include "core/base/unicode_text.h"
#include "core/update/minisign.h"
#include "core/update/package_identity.h"
#include "platform/app_events.h"
#include "platform/update_package.h"

namespace pelora {
namespace {

// Clears `installing` when the install ends, however it ends.
class InstallingFlag {
 public:
  explicit InstallingFlag(std::atomic<bool>& flag) : flag_(flag) {}
  ~InstallingFlag() { release(); }
  InstallingFlag(const InstallingFlag&) = delete;
  InstallingFlag& operator=(const InstallingFlag&) = delete;
  void release() { flag_.exchange(false); }

 private:
  std::atomic<bool>& flag_;
};

Result<std::shared_ptr<const PendingUpdate>> kept_update(UpdateState& update) {
  auto pending = update.pending.lock();
  if (!pending) return fail(pending.error());
  if (!**pending) return fail("Chưa có bản cập nhật nào để cài");
  return std::shared_ptr<const PendingUpdate>(**pending);
}

// The downloaded file's first bytes, as far as `has_package_form` reads.
Result<std::string> package_head(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string head(kPackageFormBytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  if (in.bad() || !in.is_open()) return fail("cannot read " + file.string());
  head.resize(static_cast<std::size_t>(in.gcount()));
  return head;
}

// Everything of one install before the restart; the downloaded package and its folder
// are gone when this returns, whatever the outcome.
Status download_verify_install(const Updater& updater, const PendingUpdate& update,
                               const platform::PageChannel& channel) {
  // The page may have gone; the install goes on without it.
  const DownloadEventSink send = [&channel](const OrderedJson& event) { (void)channel.send_record(event); };
  auto package = download_package(updater.settings, update.url, send);
  if (!package) return fail(package.error());
  // A page or an empty body in the package's place failed to download, whatever its
  // signature would say: the page must not take it for the maker's package refused.
  auto head = package_head(package->file);
  if (!head) return fail(head.error());
  if (!has_package_form(*head)) return fail(std::string(kDownloadNotAPackage));
  // A package that fails verification is removed with its folder and never installed.
  if (auto verified = verify_minisign_file_base64(updater.settings.public_key, update.signature, package->file);
      !verified) {
    return verified;
  }
  // Refused here, before the installer asks for the administrator's password.
  if (auto bound = platform::check_update_package(package->file, update.version, updater.settings.current_version);
      !bound) {
    return bound;
  }
  return updater.installer->install(package->file, update.signature, update.version);
}

}  // namespace

OrderedJson update_info_json(const PendingUpdate& update) {
  OrderedJson info;
  info["currentVersion"] = update.current_version;
  info["version"] = update.version;
  const bool has_notes = update.notes && !trim_white_space(*update.notes).empty();
  info["notes"] = has_notes ? OrderedJson(*update.notes) : OrderedJson(nullptr);
  const auto pub_date = update.document.find("pub_date");
  info["pubDate"] = pub_date != update.document.end() && pub_date->is_string()
                        ? OrderedJson(pub_date->get<std::string>())
                        : OrderedJson(nullptr);
  const auto force = update.document.find("force_update");
  info["forceUpdate"] = force != update.document.end() && force->is_boolean() && force->get<bool>();
  return info;
}

Answer update_check(AppState& state, const CommandArgs& args) {
  auto shared = args.state(state.update, "state");
  if (!shared) return Answer::error(shared.error());
  UpdateState& update = **shared;

  auto found = check_for_update(update.updater->settings);
  if (!found) return Answer::error(found.error());
  std::shared_ptr<const PendingUpdate> keep;
  Answer answer = Answer::null();
  if (*found) {
    keep = std::make_shared<const PendingUpdate>(std::move(**found));
    answer = Answer::value(update_info_json(*keep));
  }

  // A running install works on its own copy; the update it installs stays kept.
  if (update.installing.load()) return answer;
  auto pending = update.pending.lock();
  if (!pending) return Answer::error(pending.error());
  **pending = std::move(keep);
  return answer;
}

Answer update_install(AppState& state, const CommandArgs& args) {
  auto shared = args.state(state.update, "state");
  if (!shared) return Answer::error(shared.error());
  UpdateState& update = **shared;
  auto channel = args.required("onEvent", platform::read_channel);
  if (!channel) return Answer::error(channel.error());

  auto kept = kept_update(update);
  if (!kept) return Answer::error(kept.error());
  if (update.installing.exchange(true)) return Answer::error("Bản cập nhật đang được cài");
  InstallingFlag installing(update.installing);
  const Updater& updater = *update.updater;

  auto installed = download_verify_install(updater, **kept, *channel);
  installing.release();
  if (!installed) return Answer::error(installed.error());

  // In the application the restarter does not return: the process ends unanswered.
  auto restarted = updater.restarter->restart();
  if (!restarted) return Answer::error(restarted.error());
  return Answer::null();
}

}  // namespace pelora
