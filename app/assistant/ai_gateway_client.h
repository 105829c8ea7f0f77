// The HTTP client of the AI gateway: one for the whole process, built on first use and
// shared by every turn, with the time limits of a streamed answer.
#pragma once

#include "app/http/http_client.h"
#include "core/base/result.h"

namespace pelora {

// Connect 15 s; 300 s for the whole exchange, the streamed answer included; http only
// where the backend base rules let it through (this computer).
HttpClientConfig ai_gateway_client_config();

// The shared client. A build failure (not expected) is "AI gateway HTTP client: …".
Result<const HttpClient*> ai_gateway_client();

}  // namespace pelora
