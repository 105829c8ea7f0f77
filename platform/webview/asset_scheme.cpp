/*
 * Answers the web view's requests under the application's scheme from the asset catalog.
 * Registration gives WebKit a heap record holding the catalog pointer and the policy, and serve
 * reads that record on each request. A request is finished once, either with an error through
 * refuse or with a 200 response carrying the decompressed file.
 */
#include "platform/webview/asset_scheme.h"

#include <libsoup/soup.h>

#include <string>

#include "platform/webview/app_origin.h"

namespace pelora::platform {
namespace {

void refuse(WebKitURISchemeRequest* request, const std::string& why) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, why.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

struct Served {
  const AssetCatalog* page;
  std::string policy;
};

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& served = *static_cast<const Served*>(data);
  const AssetCatalog& page = *served.page;
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  // Checked against kAppOrigin, not kPageOrigin, so this holds in a development build as well.
  if (uri == nullptr || !is_origin_uri(uri, kAppOrigin)) return refuse(request, "not an address of the application");
  const char* path = webkit_uri_scheme_request_get_path(request);
  const AssetEntry* entry = page.resolve(path != nullptr ? path : "");
  if (entry == nullptr) return refuse(request, "this build holds no page");
  auto bytes = page.read(*entry);
  if (!bytes) return refuse(request, bytes.error());

  const gsize size = bytes->size();
  // g_bytes_new copies the data, so the body does not depend on `bytes`, and the stream takes its
  // own reference to it.
  GBytes* body = g_bytes_new(bytes->data(), size);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  g_bytes_unref(body);

  const std::string mime(entry->mime);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  // Only the bare type goes here: "text/html; charset=utf-8" gives "text/html", and a type without
  // ";" stays whole because find returns npos. The full value travels in the Content-Type header
  // below.
  webkit_uri_scheme_response_set_content_type(response, mime.substr(0, mime.find(';')).c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const AnswerHeader& header : asset_answer_headers(*entry, served.policy)) {
    soup_message_headers_append(headers, std::string(header.name).c_str(), header.value.c_str());
  }
  // The response takes ownership of `headers`, so unlike the response and the stream they are not
  // released here.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, const AssetCatalog& page, std::string policy) {
  const std::string scheme(kAppScheme);
  // WebKit owns this record and frees it through the deleter passed below; the catalog it points
  // to is not owned.
  auto* served = new Served{&page, std::move(policy)};
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, served,
                                         [](gpointer data) { delete static_cast<Served*>(data); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace pelora::platform
