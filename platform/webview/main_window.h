// The application's one window: a GTK window holding the web view that shows the
// embedded page, with the bridge, the page's persistent storage and the navigation
// rules that keep the page on the application's own origin. Main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/base/result.h"
#include "platform/page_outbox.h"
#include "platform/webview/asset_catalog.h"
#include "platform/webview/bridge_request.h"
#include "platform/webview/page_bridge.h"
#include "platform/webview/reload_budget.h"

namespace pelora::platform {

struct WindowDefinition {
  std::string label;
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
};

struct WebViewOptions {
  std::filesystem::path data_folder;   // local storage, IndexedDB, cookies
  std::filesystem::path cache_folder;  // the web view's caches
  const AssetCatalog* page = nullptr;
  // The page's Content-Security-Policy, sent with every answer of its scheme.
  std::string content_security_policy;
  std::string invoke_key;
  CommandDispatcher dispatch;
  // Started by WebKitWebDriver (--automation): the web view is handed to the driver.
  bool automation = false;
  bool developer_extras = false;
  // Receives the https links the user clicked that the view will not follow (foreign
  // pages, links meant for a new window); may be empty.
  std::function<void(const std::string&)> open_link;
  std::string application_name;
  int version_major = 0, version_minor = 0, version_micro = 0;
};

class MainWindow final : public PageSink {
 public:
  // Builds the window (not yet shown) and its web view; no page is loaded yet.
  static Result<std::unique_ptr<MainWindow>> create(const WindowDefinition& window, WebViewOptions options);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow() override;

  const std::string& label() const { return label_; }

  // Centres the window on its monitor, un-minimizes, maximizes, shows and focuses it.
  void bring_to_front();

  void load(const std::string& uri);

  // PageSink: runs a script in the page (events and channel messages).
  void run_script(std::string script) override;

 private:
  MainWindow() = default;

  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static void on_close(WebKitWebView* view, gpointer self);
  static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self);
  static void on_destroy(GtkWidget* window, gpointer self);
  static void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session, gpointer self);
  static WebKitWebView* on_automation_create_web_view(WebKitAutomationSession* session, gpointer self);

  std::string label_;
  WebViewOptions options_;
  GtkWidget* window_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::unique_ptr<PageBridge> bridge_;
  ReloadBudget reloads_;
};

}  // namespace pelora::platform
