/*
 * Derives the gateway's HTTP settings from the account client's, changing only the two time
 * limits, and hands out one shared client.
 */
#include "app/assistant/ai_gateway_client.h"

#include <memory>
#include <mutex>

#include "app/account/account_client.h"

namespace pelora {

HttpClientConfig ai_gateway_client_config() {
  HttpClientConfig config = account_client_config();
  config.connect_timeout = std::chrono::seconds(15);
  config.request_timeout = std::chrono::seconds(300);
  return config;
}

Result<const HttpClient*> ai_gateway_client() {
  // Never destroyed: turns on worker threads may outlive main.
  static const auto* built = new Result<std::unique_ptr<HttpClient>>(HttpClient::build(ai_gateway_client_config()));
  // The build result is kept, failure included, so later calls return the same error without
  // building again.
  if (!built->ok()) return fail("AI gateway HTTP client: " + built->error());
  return static_cast<const HttpClient*>(built->value().get());
}

}  // namespace pelora
