#include "platform/webview/page_bridge.h"

#include <memory>
#include <utility>

#include "platform/webview/app_origin.h"
#include "platform/webview/bridge_script.h"
#include "platform/webview/page_reply.h"

namespace pelora::platform {
namespace {

constexpr const char* kHandlerName = "pelora";

// One pending page call. WebKit wants it finished, and released, on the main thread;
// OutboxResponder only ever does both there.
class PendingReply final : public PendingCall {
 public:
  explicit PendingReply(WebKitScriptMessageReply* reply) : reply_(webkit_script_message_reply_ref(reply)) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() override { webkit_script_message_reply_unref(reply_); }

  void finish(const std::string& envelope) override {
    // The envelope travels as the reply's error message, plain text that the shim reads.
    // A value reply would have to be made in the web view's own script context for page
    // messages, which it lets go after ten seconds without one and makes afresh: a value
    // made in the context a long call came in then reaches the page as undefined.
    webkit_script_message_reply_return_error_message(reply_, envelope.c_str());
  }

 private:
  WebKitScriptMessageReply* reply_;
};

std::string message_json(JSCValue* message) {
  char* json = jsc_value_to_json(message, 0);
  std::string text = json != nullptr ? json : "";
  g_free(json);
  return text;
}

}  // namespace

PageBridge::PageBridge(WebKitUserContentManager* content, std::string invoke_key, CommandDispatcher dispatch,
                       PageOutbox& outbox)
    : content_(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(content))),
      invoke_key_(std::move(invoke_key)),
      dispatch_(std::move(dispatch)),
      outbox_(outbox) {
  const std::string app_pages(kPagePattern);
  const char* const allow_list[] = {app_pages.c_str(), nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(bridge_script(invoke_key_, "linux").c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(content_, script);
  webkit_user_script_unref(script);

  webkit_user_content_manager_register_script_message_handler_with_reply(content_, kHandlerName, nullptr);
  handler_id_ = g_signal_connect(content_, "script-message-with-reply-received::pelora", G_CALLBACK(on_message), this);
}

PageBridge::~PageBridge() {
  g_signal_handler_disconnect(content_, handler_id_);
  webkit_user_content_manager_unregister_script_message_handler(content_, kHandlerName);
  g_object_unref(content_);
}

gboolean PageBridge::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                gpointer self) {
  static_cast<PageBridge*>(self)->handle(message, reply);
  return TRUE;
}

void PageBridge::handle(JSCValue* message, WebKitScriptMessageReply* reply) {
  auto responder = std::make_shared<OutboxResponder>(std::make_shared<PendingReply>(reply), outbox_);
  const char* uri = view_ != nullptr ? webkit_web_view_get_uri(view_) : nullptr;
  auto request = accept_bridge_message(message_json(message), uri != nullptr ? uri : "", invoke_key_);
  if (!request) {
    responder->reject(to_json_text(Json(request.error())));
    return;
  }
  dispatch_bridge_request(dispatch_, std::move(request).value(), std::move(responder));
}

}  // namespace pelora::platform
