#include "app/lib/run.h"

#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/account/auth_state.h"
#include "app/account/session.h"
#include "app/lib/app_commands.h"
#include "app/lib/app_context.h"
#include "app/lib/app_state.h"
#include "app/lib/automation_commands.h"
#include "app/lib/invoke_key.h"
#include "app/lib/page_policy.h"
#include "app/lib/router.h"
#include "app/lib/setup.h"
#include "app/lib/task_pool.h"
#include "app/lib/update_state.h"
#include "app/update/updater.h"
#include "core/command/command.h"
#include "platform/shell_exit.h"
#include "platform/stack_thread.h"
#include "platform/webview/main_window.h"

namespace pelora {
namespace {

constexpr std::size_t kContextStack = 8u * 1024 * 1024;
// How long the exit waits for a session operation in flight before its last save.
constexpr std::chrono::seconds kExitSavePatience{3};

// The one command-line argument: WebKitWebDriver starts the browser with it.
bool started_for_automation(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--automation") return true;
  }
  return false;
}

int failed_to_start(std::string_view error) {
  std::fprintf(stderr, "Solvane Pelora failed to start: %.*s\n", static_cast<int>(error.size()), error.data());
  return 1;
}

void set_version(platform::WebViewOptions& options) {
  std::sscanf(PELORA_VERSION, "%d.%d.%d", &options.version_major, &options.version_minor, &options.version_micro);
}

// Built on a thread of its own with a large stack; a failure inside is reported, not
// thrown across the thread.
struct BuiltContext {
  std::optional<AppContext> context;
  std::string error;
};

}  // namespace

int run(int argc, char** argv) {
  auto key = generate_invoke_key();
  if (!key) return failed_to_start(key.error());

  // The shared states of start-up exist before any command can arrive: no update
  // pending, nobody signed in.
  static AppState state;
  const bool automation = started_for_automation(argc, argv);
  state.update = std::make_shared<UpdateState>(automation ? automation_updater() : system_updater());
  state.auth = make_auth_state();

  BuiltContext built;
  auto thread = platform::run_on_thread_with_stack(kContextStack, [&built] {
    try {
      built.context = generate_context();
    } catch (const std::exception& e) {
      built.error = e.what();
    } catch (...) {
      built.error = "unknown failure";
    }
  });
  if (!thread) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", thread.error().c_str());
    return 1;
  }
  if (!built.context) {
    std::fprintf(stderr, "the generated application context failed during creation: %s\n", built.error.c_str());
    return 101;
  }
  const AppContext& context = *built.context;

  if (!gtk_init_check(&argc, &argv)) return failed_to_start("cannot open the display");
  // The installed package puts this icon into the hicolor theme.
  gtk_window_set_default_icon_name(kAppIdentifier);
  platform::install_shell_exit([] {
    // A sign-in the keyring would not take while it was locked is written once more: the
    // next run starts from it, and an older token may have been spent since.
    save_unsaved_sign_in(*state.auth, kExitSavePatience);
    stop_task_pools();
  });

  // The data folder is made and made private before the web view makes anything in it or
  // beside it; its folders, in the data and the cache home, are then made private too.
  const SetupOptions setup_options = SetupOptions::from_process();
  if (auto folder = prepare_data_folder(setup_options); !folder) {
    std::fprintf(stderr, "%s\n", setup_failure_text(folder.error()).c_str());
    return 1;
  }
  platform::WebViewOptions options;
  options.data_folder = web_view_folder(g_get_user_data_dir());
  options.cache_folder = web_view_folder(g_get_user_cache_dir());
  for (const auto* folder : {&options.data_folder, &options.cache_folder}) {
    // Not fatal: the web view then makes the folder as it would by itself.
    if (auto made = prepare_web_view_folder(*folder); !made) {
      std::fprintf(stderr, "Solvane Pelora: %s: %s\n", folder->c_str(), made.error().c_str());
    }
  }
  options.page = context.page;
  options.content_security_policy = current_page_content_policy();
  options.invoke_key = std::move(key).value();
  // A link the page cannot follow opens in the browser when it is one of the maker's
  // pages; anything else stays closed, silently, as a dead link would.
  options.open_link = [](const std::string& url) { (void)open_maker_address(url); };
  options.automation = automation;
  options.dispatch = [automation = options.automation](CommandRequest&& request) {
    // An unhandled request is left untouched by the router.
    if (invoke_handler(state, std::move(request))) return;
    if (automation && dispatch(find_automation_command(request.name), state, std::move(request))) return;
    request.reply.send(command_not_found(request.name));
  };
#ifndef NDEBUG
  options.developer_extras = true;
#endif
  options.application_name = std::string(kProductName);
  set_version(options);
  auto window = platform::MainWindow::create(context.window, std::move(options));
  if (!window) return failed_to_start(window.error());

  // Setup runs before the page is loaded, so no command can race it.
  if (auto setup = app_setup(state, setup_options); !setup) {
    std::fprintf(stderr, "%s\n", setup_failure_text(setup.error()).c_str());
    return 1;
  }
  (*window)->bring_to_front();
  (*window)->load(context.entry_uri);

  // Lives until the process exits; never destroyed, like the loop it belongs to.
  static std::unique_ptr<platform::MainWindow> main_window = std::move(window).value();
  gtk_main();
  return 0;
}

}  // namespace pelora
