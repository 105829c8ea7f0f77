// The page bridge inside the web view: injects the bridge script into the
// application's top frame, receives the page's requests through a script message
// handler with reply, refuses those without this run's key or from a foreign page,
// and hands the rest to the command router. Main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "platform/page_outbox.h"
#include "platform/webview/bridge_request.h"

namespace pelora::platform {

class PageBridge {
 public:
  PageBridge(WebKitUserContentManager* content, std::string invoke_key, CommandDispatcher dispatch, PageOutbox& outbox);
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;
  ~PageBridge();

  // The web view whose page address every request is checked against.
  void set_web_view(WebKitWebView* view) { view_ = view; }

 private:
  static gboolean on_message(WebKitUserContentManager* content, JSCValue* message, WebKitScriptMessageReply* reply,
                             gpointer self);
  void handle(JSCValue* message, WebKitScriptMessageReply* reply);

  WebKitUserContentManager* content_;
  std::string invoke_key_;
  CommandDispatcher dispatch_;
  PageOutbox& outbox_;
  WebKitWebView* view_ = nullptr;
  gulong handler_id_ = 0;
};

}  // namespace pelora::platform
