#include "platform/package_installer.h"

#include <glib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string_view>
#include <thread>

#include "platform/app_exit.h"

namespace pelora::platform {
namespace {

constexpr const char* kPkexec = "/usr/bin/pkexec";
constexpr const char* kAptGet = "/usr/bin/apt-get";
// pkexec's own statuses: the password dialog was dismissed, or the user is not allowed.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;

std::vector<char*> argv_of(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

// The last line of the installer's error output that says something (apt-get ends with
// its "E: …" reason).
std::string last_line(std::string_view text) {
  std::string_view best;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (!line.empty()) best = line;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return std::string(best);
}

std::string spawn_error(GError* error, std::string_view program) {
  std::string text = error != nullptr ? error->message : std::string(program) + " could not be started";
  g_clear_error(&error);
  return text;
}

void new_session(gpointer) { setsid(); }

}  // namespace

std::vector<std::string> apt_install_command(const std::filesystem::path& package, bool running_as_root) {
  std::vector<std::string> command;
  if (!running_as_root) command.emplace_back(kPkexec);
  command.insert(command.end(), {kAptGet, "install", "-y", package.string()});
  return command;
}

Status AptPackageInstaller::install(const std::filesystem::path& package) {
  const bool as_root = geteuid() == 0;
  auto words = apt_install_command(package, as_root);
  auto argv = argv_of(words);
  // pkexec gives apt-get a clean environment of its own; run directly, apt-get must not
  // stop to ask questions on a terminal nobody watches.
  gchar** env = g_environ_setenv(g_get_environ(), "DEBIAN_FRONTEND", "noninteractive", TRUE);
  gchar* errors = nullptr;
  gint wait_status = 0;
  GError* error = nullptr;
  const gboolean ran = g_spawn_sync(nullptr, argv.data(), env, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr, nullptr,
                                    &errors, &wait_status, &error);
  g_strfreev(env);
  const std::string error_output = errors != nullptr ? errors : "";
  g_free(errors);
  if (!ran) return fail(spawn_error(error, words.front()));

  if (WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0) return {};
  if (!as_root && WIFEXITED(wait_status) &&
      (WEXITSTATUS(wait_status) == kPkexecDismissed || WEXITSTATUS(wait_status) == kPkexecNotAuthorized)) {
    return fail("The administrator's permission to install the update was not given");
  }
  std::string text = WIFEXITED(wait_status)
                         ? "apt-get install failed with status " + std::to_string(WEXITSTATUS(wait_status))
                         : "apt-get install was ended by signal " +
                               std::to_string(WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0);
  if (const std::string reason = last_line(error_output); !reason.empty()) text += ": " + reason;
  return fail(std::move(text));
}

Status InstalledAppRestarter::restart() {
  std::string program = executable_.string();
  char* argv[] = {program.data(), nullptr};
  GError* error = nullptr;
  // GLib starts it through an intermediate child: no zombie, and the new application is
  // not this process's child when this one ends.
  if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, &new_session, nullptr, nullptr, &error)) {
    return fail(spawn_error(error, program));
  }
  request_exit(0);
  // The exit runs on the main loop and ends the process with this thread in it; the
  // command that asked never answers.
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace pelora::platform
