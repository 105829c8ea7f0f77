/*
 * Gathers the computer's names and versions from the environment, the kernel and os-release,
 * leaving a fact empty when its source fails. The os-release text is cut into lines, and the value
 * of PRETTY_NAME goes through a small shell-like unquoting.
 */
#include "platform/device_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pelora {
namespace {

std::optional<std::string> read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The value after "KEY=": unquoted, "double-quoted" with backslash escapes, or
// 'single-quoted' literally, as os-release(5) allows.
std::string unquote(std::string_view raw) {
  std::string out;
  // The quote character now open, or 0 outside quotes; the other kind inside it is ordinary text,
  // so "it's" in double quotes gives it's.
  char quote = 0;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (quote == 0 && (c == '"' || c == '\'')) {
      quote = c;
    } else if (quote != 0 && c == quote) {
      quote = 0;
    } else if (c == '\\' && quote != '\'' && i + 1 < raw.size()) {
      // Takes the escaped character as it stands, so \" does not close the quotes; a lone
      // backslash at the very end is kept.
      out += raw[++i];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> os_release_pretty_name(std::string_view file_text) {
  constexpr std::string_view kKey = "PRETTY_NAME=";
  std::optional<std::string> found;
  while (!file_text.empty()) {
    const std::size_t end = file_text.find('\n');
    std::string_view line = file_text.substr(0, end);
    file_text = end == std::string_view::npos ? std::string_view{} : file_text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, kKey.size()) == kKey) found = unquote(line.substr(kKey.size()));  // the last one wins
  }
  return found;
}

SystemFacts read_system_facts() {
  SystemFacts facts;
  if (const char* name = std::getenv("COMPUTERNAME")) facts.computer_name = name;
  // The zeroed last byte is never offered to gethostname, so even a cut-off name stays terminated.
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) == 0) facts.host_name = host;
  auto os_release = read_file("/etc/os-release");
  // Tried only when the first file cannot be opened, not when it lacks PRETTY_NAME.
  if (!os_release) os_release = read_file("/usr/lib/os-release");
  if (os_release) facts.os_pretty_name = os_release_pretty_name(*os_release);
  struct utsname uts {};
  if (uname(&uts) == 0) facts.kernel_release = uts.release;
  return facts;
}

}  // namespace pelora
