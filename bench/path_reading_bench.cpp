// pelora-path-reading-bench: the proxies' reading of a path (`read_server_path`: every
// reading a server may make of it) on one long segment of each shape that once made
// the reading's time grow with the square of the path, and of the shapes that drive
// its other steps, at 20 KiB, 80 KiB, 320 KiB and 1 MiB (or the sizes given, in KiB),
// every shape or those named. Prints the seconds the reading took and what it found,
// then the seconds the general proxy's whole check of the address (`maker_address`)
// took and its verdict: an address past 64 KiB it refuses before reading any of it.
//
//   pelora-path-reading-bench [KIB...] [SHAPE...]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/proxy/maker_address.h"
#include "app/proxy/server_path.h"

namespace {

struct Shape {
  const char* name;
  std::string_view head;
  std::string_view repeated;
};

// "a" and a pair of trailing dot and trimmed character again and again, the same with
// escapes and invisible characters, look-alike letters, marks out of canonical order,
// letters each with a mark they compose with, Hangul letters, a ligature compatibility
// folding spells out in eighteen characters (raw and escaped), escapes nested past the
// rounds of decoding, ";" parameters, segments, slashes.
constexpr Shape kShapes[] = {
    {"dot-plus", "a", ".+"},
    {"dot-escaped-plus", "a", ".%2b"},
    {"dot-zero-width", "a", ".%E2%80%8B"},
    {"dotless-i", "", "%C4%B1"},
    {"marks-out-of-order", "a", "%CC%81%CC%96"},
    {"marks-out-of-order-raw", "a", "\u0301\u0316"},
    {"composing-pairs", "", "e%CC%81"},
    {"hangul-letters", "", "\u1100\u1161\u11A8"},
    {"ligature-raw", "", "\uFDFA"},
    {"ligature-escaped", "", "%EF%B7%BA"},
    {"nested-escapes", "", "%25252525252525252e"},
    {"parameters", "", "a;"},
    {"segments", "", "ab/"},
    {"slashes", "", "/"},
};

std::string path_of(const Shape& shape, std::size_t bytes) {
  std::string path = "/" + std::string(shape.head);
  while (path.size() + shape.repeated.size() <= bytes) path += shape.repeated;
  return path;
}

const char* reading_verdict(const pelora::ServerPathReading& read) {
  if (read.has_dot_segment) return "dot-segment";
  if (!read.readings) return "unreadable";
  for (const std::string& reading : *read.readings) {
    if (reading.find("/auth/admin/login") != std::string::npos) return "admin-sign-in";
  }
  return "read";
}

template <typename Run>
double seconds_of(Run run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return took.count();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> sizes_kib;
  std::vector<std::string_view> names;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.find_first_not_of("0123456789") == std::string_view::npos) {
      sizes_kib.push_back(std::strtoul(argv[i], nullptr, 10));
    } else {
      names.push_back(arg);
    }
  }
  if (sizes_kib.empty()) sizes_kib = {20, 80, 320, 1024};
  std::printf("%-24s %8s %10s  %-14s %10s  %s\n", "shape", "KiB", "reading s", "read as", "address s", "verdict");
  for (const Shape& shape : kShapes) {
    if (!names.empty() && std::find(names.begin(), names.end(), shape.name) == names.end()) continue;
    for (std::size_t kib : sizes_kib) {
      const std::string path = path_of(shape, kib * 1024);
      pelora::ServerPathReading read;
      const double reading = seconds_of([&] { read = pelora::read_server_path(path); });
      const std::string url = "https://api.solvane.example" + path;
      pelora::Result<pelora::CurlUrl> checked = pelora::fail(std::string());
      const double address = seconds_of([&] { checked = pelora::maker_address(url, "solvane.example"); });
      std::printf("%-24s %8zu %10.3f  %-14s %10.3f  %s\n", shape.name, kib, reading, reading_verdict(read), address,
                  checked ? "admitted" : checked.error().c_str());
      std::fflush(stdout);
    }
  }
  return 0;
}
