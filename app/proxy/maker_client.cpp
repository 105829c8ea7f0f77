/*
 * Keeps one client for the whole process, built on first use: maker_client_config gives its
 * settings, route_maker_hosts_to_loopback may still change them before that, and maker_http_client
 * hands the client out.
 */
#include "app/proxy/maker_client.h"

#include "app/lib/app_commands.h"

namespace pelora {
namespace {

SharedHttpClient& shared_client() {
  // Allocated once and never deleted, so no static destructor can take the client from a request
  // still running at exit.
  static auto* client = new SharedHttpClient(maker_client_config(), "Pelora maker HTTP client: ");
  return *client;
}

}  // namespace

std::string_view general_api_origin() { return PELORA_GENERAL_API_ORIGIN; }

HttpClientConfig maker_client_config() {
  HttpClientConfig config;
  config.connect_timeout = std::chrono::milliseconds(0);
  config.request_timeout = std::chrono::seconds(25);
  config.protocols = "https";
  config.max_answer_bytes = kMakerMaxAnswerBytes;
  config.user_agent = std::string(kMakerUserAgent);
  return config;
}

bool route_maker_hosts_to_loopback(std::uint16_t port, std::string ca_file) {
  return shared_client().configure([&](HttpClientConfig& config) {
    config.extra_ca_file = std::move(ca_file);
    config.loopback_route = LoopbackRoute{std::string(maker_domain()), port};
  });
}

Result<const HttpClient*> maker_http_client() { return shared_client().get(); }

}  // namespace pelora
