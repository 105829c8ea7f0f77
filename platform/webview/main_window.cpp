/*
 * Builds the single application window around a WebKit view and handles its events until it is
 * destroyed. create wires the parts in order of dependence: the web context with its scheme, the
 * content manager with the bridge, the view, then the GTK window. Signal handlers are static
 * functions that get the MainWindow back through their user-data pointer, so the destructor
 * disconnects them before it lets go of each object. Closing the window, by the user or by the
 * page, ends in on_destroy, which requests the exit.
 */
#include "platform/webview/main_window.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "platform/app_exit.h"
#include "platform/webview/app_origin.h"
#include "platform/webview/asset_scheme.h"
#include "platform/webview/navigation_policy.h"

namespace pelora::platform {
namespace {

// Offers a refused link to the application's browser hand-off.
void offer_link(const WebViewOptions& options, WebKitNavigationAction* action) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri == nullptr || !options.open_link) return;
  // Both must hold: the navigation came from a link and a user gesture caused it. Script that
  // clicks a link by itself counts as not clicked.
  const bool clicked = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
                       webkit_navigation_action_is_user_gesture(action);
  if (hand_to_browser(uri, clicked)) options.open_link(uri);
}

}  // namespace

Result<std::unique_ptr<MainWindow>> MainWindow::create(const WindowDefinition& window, WebViewOptions options) {
  if (options.page == nullptr || !options.dispatch) return fail("the window needs a page and a command router");
  // The signal connections below keep this raw address. It stays valid when the unique_ptr is
  // returned, since only the pointer moves and not the object.
  std::unique_ptr<MainWindow> self(new MainWindow());
  self->label_ = window.label;
  self->options_ = std::move(options);
  // `options` has been moved from, so everything below reads the stored copy.
  const WebViewOptions& o = self->options_;

  // Persistent data, so local storage and IndexedDB survive restarts.
  const std::string data = o.data_folder.string();
  const std::string cache = o.cache_folder.string();
  WebKitWebsiteDataManager* data_manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  self->context_ = webkit_web_context_new_with_website_data_manager(data_manager);
  const std::string cookies = (o.data_folder / "cookies.sqlite").string();
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data_manager),
                                               cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  // The context holds its own reference to the data manager, so the local one can go.
  g_object_unref(data_manager);
  // `*o.page` is kept by address, not copied, so the catalog has to outlive the context.
  register_app_scheme(self->context_, *o.page, o.content_security_policy);

  if (o.automation) {
    webkit_web_context_set_automation_allowed(self->context_, TRUE);
    g_signal_connect(self->context_, "automation-started", G_CALLBACK(on_automation_started), self.get());
  }

  self->content_ = webkit_user_content_manager_new();
  // The bridge needs the content manager and the view is built with that same manager, so the
  // bridge comes first and learns its view through set_web_view afterwards.
  self->bridge_ = std::make_unique<PageBridge>(self->content_, o.invoke_key, o.dispatch, page_outbox());

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, o.developer_extras);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_webgl(settings, TRUE);
  // Under WebDriver the page's console joins the application's output, where a test reads
  // what a page said after its process was replaced (the driver's session ends with it).
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, o.automation);

  // The context, the content manager and the automation flag can be set only at construction,
  // hence g_object_new with properties instead of setters.
  self->view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", self->context_,
                                             "user-content-manager", self->content_, "settings", settings,
                                             "is-controlled-by-automation", o.automation ? TRUE : FALSE, nullptr));
  g_object_unref(settings);
  // A new widget's reference is floating. Sinking it makes it ours, so the view survives the
  // destruction of its container until the destructor releases it.
  g_object_ref_sink(self->view_);
  self->bridge_->set_web_view(self->view_);
  g_signal_connect(self->view_, "decide-policy", G_CALLBACK(on_decide_policy), self.get());
  g_signal_connect(self->view_, "create", G_CALLBACK(on_create), self.get());
  g_signal_connect(self->view_, "close", G_CALLBACK(on_close), self.get());
  g_signal_connect(self->view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), self.get());

  self->window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // GTK keeps its own reference to a toplevel window and drops it on destroy. This one keeps
  // `window_` a valid object after the user closes the window, so the destructor can still use it.
  g_object_ref_sink(self->window_);
  gtk_window_set_title(GTK_WINDOW(self->window_), window.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(self->window_), window.width, window.height);
  GdkGeometry limits{};
  limits.min_width = window.min_width;
  limits.min_height = window.min_height;
  gtk_window_set_geometry_hints(GTK_WINDOW(self->window_), nullptr, &limits, GDK_HINT_MIN_SIZE);
  gtk_widget_set_size_request(self->window_, window.min_width, window.min_height);
  gtk_container_add(GTK_CONTAINER(self->window_), GTK_WIDGET(self->view_));
  g_signal_connect(self->window_, "destroy", G_CALLBACK(on_destroy), self.get());

  // Comes last because run_script needs `view_`.
  page_outbox().attach(self.get());
  return self;
}

MainWindow::~MainWindow() {
  // Detached first, so the outbox no longer points at this object while its parts are taken down.
  page_outbox().attach(nullptr);
  if (window_ != nullptr) {
    // gtk_widget_destroy emits "destroy"; with the handler still connected, on_destroy would
    // request an exit in the middle of teardown.
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
    g_object_unref(window_);
  }
  if (view_ != nullptr) {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_object_unref(view_);
  }
  // The bridge was built on `content_`, so it goes before this object drops its reference to that
  // manager.
  bridge_.reset();
  if (content_ != nullptr) g_object_unref(content_);
  if (context_ != nullptr) {
    g_signal_handlers_disconnect_by_data(context_, this);
    g_object_unref(context_);
  }
}

void MainWindow::bring_to_front() {
  GtkWindow* window = GTK_WINDOW(window_);
  // Realizing creates the GdkWindow, without which no monitor can be looked up and the centring
  // would be skipped.
  gtk_widget_realize(window_);
  GdkWindow* gdk_window = gtk_widget_get_window(window_);
  GdkMonitor* monitor =
      gdk_window != nullptr ? gdk_display_get_monitor_at_window(gtk_widget_get_display(window_), gdk_window) : nullptr;
  if (monitor != nullptr) {
    // Centres the frame on its own monitor, whose origin need not be zero: for a monitor at x 1920
    // that is 1920 wide and a frame 1280 wide, x becomes 1920 + 320 = 2240.
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gdk_window, &frame);
    // Integer halves round toward zero, as the window's position always has.
    gtk_window_move(window, area.x + (area.width - frame.width) / 2, area.y + (area.height - frame.height) / 2);
  }
  gtk_window_deiconify(window);
  gtk_window_maximize(window);
  gtk_widget_show_all(window_);
  gtk_window_present(window);
}

void MainWindow::load(const std::string& uri) { webkit_web_view_load_uri(view_, uri.c_str()); }

void MainWindow::run_script(std::string script) {
  // With no callback, the script's result and any error it throws are dropped.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

gboolean MainWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                      gpointer self) {
  // FALSE leaves the decision to WebKit's default handling; only navigations and new windows are
  // judged here.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // No second window ever opens; a link meant for one (target="_blank", as map
  // attributions have) is offered to the browser like any other refused link.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || uri == nullptr || !navigation_allowed(uri)) {
    offer_link(static_cast<MainWindow*>(self)->options_, action);
    // The decision is settled here, and TRUE stops WebKit from applying its default on top.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

// Returning null tells WebKit that no new view is provided, so a script's request to open a window
// yields none.
GtkWidget* MainWindow::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

void MainWindow::on_close(WebKitWebView*, gpointer self) {
  // Runs when the page closes itself; destroying the window fires "destroy", so this leads to
  // on_destroy as well.
  gtk_widget_destroy(static_cast<MainWindow*>(self)->window_);
}

void MainWindow::on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                           gpointer self) {
  const char* why = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "it exceeded the memory limit"
                    : reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API   ? "it was ended on request"
                                                                       : "it crashed";
  // An end that was asked for is only logged: the page is not reloaded and the reload budget is
  // not consulted.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
    std::fprintf(stderr, "the page's process ended: %s\n", why);
    return;
  }
  auto* window = static_cast<MainWindow*>(self);
  // The budget keeps a page that crashes on every load from being reloaded in an endless loop.
  if (!window->reloads_.allow(ReloadBudget::Clock::now())) {
    std::fprintf(stderr, "the page's process ended (%s) again within a minute: not reloading\n", why);
    return;
  }
  std::fprintf(stderr, "the page's process ended (%s): reloading the page\n", why);
  // Reloading makes WebKit start a new web process for the same view, so the window and its signal
  // connections stay in place.
  webkit_web_view_reload(view);
}

void MainWindow::on_destroy(GtkWidget*, gpointer) {
  // The one window is the application: closing it ends the process.
  request_exit(0);
}

void MainWindow::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
  const auto* window = static_cast<MainWindow*>(self);
  // The name and version set here are what WebKit reports to the driver as the browser's identity.
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, window->options_.application_name.c_str());
  webkit_application_info_set_version(info, static_cast<guint64>(window->options_.version_major),
                                      static_cast<guint64>(window->options_.version_minor),
                                      static_cast<guint64>(window->options_.version_micro));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // The session asks for a view through this signal, so it is connected as soon as the session
  // exists.
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view), self);
}

WebKitWebView* MainWindow::on_automation_create_web_view(WebKitAutomationSession*, gpointer self) {
  // The driver drives the application's own view; there is never a second one.
  return static_cast<MainWindow*>(self)->view_;
}

}  // namespace pelora::platform
