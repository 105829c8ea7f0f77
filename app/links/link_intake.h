// The intake loops of the link kinds, each run by a link's worker thread until a stop
// flag is set: UDP datagrams, TCP or gpsd streams, and serial ports.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/links/backoff.h"
#include "core/links/link_lines.h"
#include "core/links/link_worker.h"

namespace pelora {

struct LinkRun {
  WorkerInputs& inputs;
  BackoffSequence& backoff;
  LinkLineState& lines;

  bool stopping() const { return inputs.stop->load() || inputs.context->stop.load(); }
  // Waits the next back-off delay as "retrying"; false when a stop flag was seen.
  bool retry(std::optional<std::string> message = std::nullopt) {
    return wait_for_retry(*inputs.link, *inputs.stop, inputs.context->stop, backoff.next(), std::move(message));
  }
};

// Listens on 0.0.0.0:port (the context's bind address) with address reuse and broadcast
// reception; a datagram without a final line end still yields its last sentence.
void run_udp_link(LinkRun& run, std::uint16_t port);

// Connects (or takes the network scan's connection), asks gpsd for raw NMEA, reads, and
// reconnects after errors, closing and silence.
void run_stream_link(LinkRun& run, const std::string& host, std::uint16_t port, bool gpsd);

// Opens the port at its fixed rate, or finds the rate by listening at each candidate;
// reopens after errors and silence. Returns early, leaving the link in "error", when an
// automatic port carries no NMEA at any rate.
void run_serial_link(LinkRun& run, const SerialSpec& spec);

// The numeric addresses of a host name, through the context's resolver when it has one.
Result<std::vector<std::string>> lookup_host(const LinksContext& context, const std::string& host, std::uint16_t port);

// Sends the gpsd watch request whole; the errno of a failure, 0 when it went out.
int send_watch(int fd);

// `?WATCH={"enable":true,"nmea":true};` and a line feed: 36 bytes.
inline constexpr std::string_view kGpsdWatchRequest = "?WATCH={\"enable\":true,\"nmea\":true};\n";

}  // namespace pelora
