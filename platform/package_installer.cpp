/*
 * Runs external programs to their end, installs an update package that way, and starts the
 * installed application before this process exits. An install builds an argument vector, runs it
 * with the error output captured, and turns the wait status and last error line into one message.
 * A program that could not start is reported as a failed result, apart from one that ran and
 * failed. Whether the process is root decides both the command and how its exit status is read.
 */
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
// pkexec's own statuses: the password dialog was dismissed, or the user is not allowed.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;

// The pointers lead into the strings of `words`, which must outlive the result and stay unchanged
// while it is used. The closing null ends the argument list.
std::vector<char*> argv_of(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

// Keeps the latest line that is not blank once trailing spaces and carriage returns are gone:
// "a\nE: b \n\n" gives "E: b".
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

// Takes over `error` and frees it, so the message is copied first and the caller must not use its
// pointer afterwards.
std::string spawn_error(GError* error, std::string_view program) {
  std::string text = error != nullptr ? error->message : std::string(program) + " could not be started";
  g_clear_error(&error);
  return text;
}

// Runs in the child before the new program is executed, so the session change does not touch this
// process.
void new_session(gpointer) { setsid(); }

}  // namespace

Result<ProgramRun> run_program(const std::vector<std::string>& words,
                               const std::vector<std::pair<std::string, std::string>>& extra_env,
                               ProgramOutput output) {
  // argv needs writable strings, and `words` is const.
  std::vector<std::string> copy = words;
  auto argv = argv_of(copy);
  gchar** env = g_get_environ();
  // g_environ_setenv may move the array, so its return value replaces `env`; TRUE lets an extra
  // value override an inherited one.
  for (const auto& [name, value] : extra_env) env = g_environ_setenv(env, name.c_str(), value.c_str(), TRUE);
  const bool keep = output == ProgramOutput::keep;
  gchar* out = nullptr;
  gchar* errors = nullptr;
  ProgramRun run;
  GError* error = nullptr;
  // Without G_SPAWN_SEARCH_PATH the first word must be a path to the program, since PATH is not
  // searched.
  const gboolean ran = g_spawn_sync(nullptr, argv.data(), env, keep ? G_SPAWN_DEFAULT : G_SPAWN_STDOUT_TO_DEV_NULL,
                                    nullptr, nullptr, keep ? &out : nullptr, &errors, &run.wait_status, &error);
  g_strfreev(env);
  if (out != nullptr) run.output = out;
  g_free(out);
  run.last_error_line = last_line(errors != nullptr ? errors : "");
  g_free(errors);
  if (!ran) return fail(spawn_error(error, words.empty() ? std::string_view() : words.front()));
  return run;
}

std::string program_failure_text(std::string_view what, const ProgramRun& run) {
  // The wait status is encoded: an exit with 2 arrives as 512 and is reported as status 2.
  std::string text = WIFEXITED(run.wait_status)
                         ? std::string(what) + " failed with status " + std::to_string(WEXITSTATUS(run.wait_status))
                         : std::string(what) + " was ended by signal " +
                               std::to_string(WIFSIGNALED(run.wait_status) ? WTERMSIG(run.wait_status) : 0);
  if (!run.last_error_line.empty()) text += ": " + run.last_error_line;
  return text;
}

std::vector<std::string> helper_install_command(const std::filesystem::path& helper,
                                                const std::filesystem::path& package, std::string_view signature_base64,
                                                std::string_view version, bool running_as_root) {
  std::vector<std::string> command;
  if (!running_as_root) command.emplace_back(kPkexec);
  command.insert(command.end(),
                 {helper.string(), package.string(), std::string(signature_base64), std::string(version)});
  return command;
}

Status HelperPackageInstaller::install(const std::filesystem::path& package, std::string_view signature_base64,
                                       std::string_view version) {
  const bool as_root = geteuid() == 0;
  auto run = run_program(helper_install_command(helper_, package, signature_base64, version, as_root));
  if (!run) return fail(std::move(run).error());
  // -1 lies outside the exit statuses 0 to 255, so a run ended by a signal matches no case below
  // and reaches the final message.
  const int status = WIFEXITED(run->wait_status) ? WEXITSTATUS(run->wait_status) : -1;
  if (status == 0) return {};
  // Only without root is pkexec in the command; as root these numbers would be the helper's own.
  if (!as_root && (status == kPkexecDismissed || status == kPkexecNotAuthorized)) {
    return fail("The administrator's permission to install the update was not given");
  }
  // The helper's last line names what failed (the signature, apt-get and its reason).
  if (status == 1 && !run->last_error_line.empty()) return fail(run->last_error_line);
  return fail(program_failure_text("the update helper", *run));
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
  // Asked for only after the start succeeded, so a failed start leaves this application running.
  request_exit(0);
  // The exit runs on the main loop and ends the process with this thread in it; the
  // command that asked never answers.
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace pelora::platform
