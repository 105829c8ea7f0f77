/*
 * Answers the page's questions about the build, ends the process on request, and opens two groups
 * of addresses in the browser along one checked path. A command reads `url` from its arguments,
 * passes it to the check its caller chose, and only the href of the `WebAddress` that check
 * returns goes on to the system. `open_maker_address` joins the same path without command
 * arguments, so a link from the web view meets the same check and refusal text as the command.
 */
#include "app/lib/app_commands.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "app/lib/web_address.h"
#include "platform/address_opener.h"
#include "platform/app_exit.h"

namespace pelora {
namespace {

constexpr std::string_view kMakerDomain = PELORA_MAKER_DOMAIN;
constexpr std::string_view kMakerRefusal = "This address cannot be opened";

// The build passes the host list as one comma-separated text.
constexpr std::string_view kRegulationHostList = PELORA_REGULATION_HOSTS;

// Commas plus one: "a.org,b.org" has one comma and gives 2. An empty list gives 0, and a trailing
// comma counts as one more, empty host.
constexpr std::size_t item_count(std::string_view list) {
  return list.empty() ? 0 : static_cast<std::size_t>(std::count(list.begin(), list.end(), ',')) + 1;
}

// Split while compiling, because the array's size must be a constant. The views point into the
// build text itself, so nothing is allocated and no host is trimmed: a space after a comma would
// become part of the name.
constexpr auto kRegulationHosts = [] {
  std::array<std::string_view, item_count(kRegulationHostList)> hosts{};
  std::string_view rest = kRegulationHostList;
  for (auto& host : hosts) {
    // The last host has no comma after it; `find` then gives npos, and the minimum turns that into
    // the rest of the text.
    const std::size_t comma = std::min(rest.find(','), rest.size());
    host = rest.substr(0, comma);
    // Skips the comma too. After the last host `comma + 1` is one past the end, and
    // `remove_prefix` must not be given more than the view holds.
    rest.remove_prefix(std::min(comma + 1, rest.size()));
  }
  return hosts;
}();

// Lets `allowed` check `url` and hands only the normalized text to the browser.
// Refusals carry no detail about which check failed.
template <typename Check>
Status open_checked(std::string_view url, Check allowed, std::string_view refusal) {
  const std::optional<WebAddress> address = allowed(url);
  if (!address) return fail(std::string(refusal));
  return open_with_system_handler(address->href());
}

template <typename Check>
Answer open_checked_address(const CommandArgs& args, Check allowed, std::string_view refusal) {
  auto url = args.required("url", read::text);
  if (!url) return Answer::error(url.error());
  auto opened = open_checked(*url, allowed, refusal);
  if (!opened) return Answer::error(opened.error());
  return Answer::null();
}

std::optional<WebAddress> maker_url(std::string_view url) { return allowed_maker_url(url, kMakerDomain); }

}  // namespace

std::string_view maker_domain() { return kMakerDomain; }

std::span<const std::string_view> regulation_hosts() { return kRegulationHosts; }

// Does no checking of its own, so callers pass an address that has already been through one of the
// checks.
Status open_with_system_handler(const std::string& address) { return platform::address_opener()->open(address); }

Answer app_release(AppState& /*state*/, const CommandArgs& /*args*/) {
  OrderedJson release;
  release["name"] = "Solvane Pelora";
  release["version"] = PELORA_VERSION;
  release["identifier"] = "qx.solvane.pelora";
  release["channel"] = "stable";
  release["update"] = nullptr;
  return Answer::value(release);
}

Answer app_quit(AppState& /*state*/, const CommandArgs& /*args*/) {
  // Posted to the event loop: the process ends only after this answer has gone out.
  platform::request_exit(0);
  return Answer::null();
}

Status open_maker_address(std::string_view url) { return open_checked(url, maker_url, kMakerRefusal); }

Answer open_external(AppState& /*state*/, const CommandArgs& args) {
  return open_checked_address(args, maker_url, kMakerRefusal);
}

Answer open_fishing_zone_source(AppState& /*state*/, const CommandArgs& args) {
  return open_checked_address(
      args, [](std::string_view url) { return allowed_regulation_url(url, kRegulationHosts); },
      "Unknown fishing regulation source");
}

}  // namespace pelora
