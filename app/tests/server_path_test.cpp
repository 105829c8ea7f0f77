// The proxies' path reading against its first, plain form (path_reading_reference.h),
// and on paths a MiB long, which the proxies themselves refuse unread.
#include "app/proxy/server_path.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/proxy/address_limit.h"
#include "app/proxy/api_path_rule.h"
#include "app/proxy/maker_address.h"
#include "app/tests/path_reading_reference.h"
#include "core/base/percent_escape.h"

namespace pelora {
namespace {

constexpr std::string_view kDomain = "solvane.example";

std::string repeated(std::string_view piece, std::size_t bytes) {
  std::string out;
  while (out.size() + piece.size() <= bytes) out += piece;
  return out;
}

// What a path segment may hold that a server reads some way of its own: dots, what
// servers trim (raw and escaped, once and twice), ";", both slashes, escapes of many
// layers, look-alike and compatibility letters (a full-width "%" that folds into an
// escape among them), marks, NUL, "%u" escapes, bytes that are no UTF-8, and any byte.
std::vector<std::string> path_texts(std::size_t count) {
  static const std::vector<std::string> kPieces = {
      "a",      "A",        "admin",     "login",  "auth",     "x",           ".",           "..",     "%2e",
      "%2E",    "%252e",    "%25252e",   "+",      " ",        "%20",         "%2b",         "\t",     "%09",
      "%0a",    "%1f",      "%7f",       "%00",    "%2500",    ";",           ";x",          "/",      "\\",
      "%2f",    "%5c",      "%25",       "%",      "%u0061",   "%25u0061",    "\u0131",      "%C4%B1", "\u0130",
      "%C4%B0", "\uFF41",   "%EF%BD%81", "\u017F", "\u212A",   "\u00AD",      "%C2%AD",      "\u200B", "%E2%80%8B",
      "\uFEFF", "\u3000",   "%E3%80%80", "\u0301", "%CC%81",   "%CC%96",      "e\u0301",     "\u1100", "\u1161",
      "\u0085", "%C2%85",   "\u2025",    "\uFF0E", "\uFF0F",   "%EF%BC%8F",   "\xC0\xAF",    "%C0%AF", "\xE9",
      "%E9",    "\xE2\x80", "%E2%80",    "\uFF05", "\uFF0500", "%EF%BC%851f", "\uFF05u0061",
  };
  std::mt19937 random(7311);
  std::uniform_int_distribution<std::size_t> length(0, 14);
  std::uniform_int_distribution<std::size_t> which(0, kPieces.size());
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < count; ++i) {
    std::string text = i % 2 == 0 ? "/" : "";
    for (std::size_t n = length(random); n > 0; --n) {
      const std::size_t piece = which(random);
      if (piece == kPieces.size()) {
        text += static_cast<char>(byte(random));
      } else {
        text += kPieces[piece];
      }
    }
    texts.push_back(std::move(text));
  }
  return texts;
}

// Every answer of the reading, each question asked on its own and both at once, as
// the plain form gives it.
void expect_read_as_the_plain_form_reads(std::string_view path) {
  const auto readings = reference::server_path_readings(path);
  const bool dot_segment = reference::has_dot_segment_reading(path);
  EXPECT_EQ(server_path_readings(path), readings) << path;
  EXPECT_EQ(has_dot_segment_reading(path), dot_segment) << path;
  const ServerPathReading both = read_server_path(path);
  EXPECT_EQ(both.has_dot_segment, dot_segment) << path;
  EXPECT_EQ(both.readings, readings) << path;
  EXPECT_EQ(folded_path_text(path), reference::folded_path_text(path)) << path;
  for (std::string_view segment : reference::segments_of(path)) {
    EXPECT_EQ(segment_stem(segment), reference::segment_stem(segment)) << path;
    const std::string decoded = percent_decode(segment);
    EXPECT_EQ(segment_stem(decoded), reference::segment_stem(decoded)) << path;
  }
}

TEST(ServerPath, ReadsEveryPathAsThePlainFormReadsIt) {
  std::vector<std::string> paths = {
      "/a" + repeated(".+", 2000),
      "/api/v2/auth/admin" + repeated(".%20", 600) + "/login",
      "/x/" + repeated("+.", 600) + "/y",
      "/" + repeated("%C4%B1%C4%B0", 600),
      "/" + repeated("\u0131\u0130", 600),
      "/a" + repeated("%CC%81%CC%96", 300),
      "/" + repeated("e%CC%81", 300),
      "/" + repeated("%25252525252525252e", 60),
      "/" + repeated("a;", 600),
      "/" + repeated("/", 600),
      "/a" + repeated("%E2%80%8B", 300) + "b",
      "/a" + repeated(".\u200B", 300),
      "/ab" + repeated("..;", 300),
  };
  for (std::string& path : path_texts(4000)) paths.push_back(std::move(path));
  for (const std::string& path : paths) expect_read_as_the_plain_form_reads(path);
}

constexpr std::size_t kMiB = 1 << 20;

// A segment of a MiB in each shape that made the reading's time grow with the square of
// the path (one pair of trailing dots and trimmed characters taken off per pass over the
// segment, a look-alike letter replaced where it stands, GLib sorting a run of marks or
// composing pairs in place), and in the shapes that drive each of its other steps.
struct LongPath {
  std::string path;
  std::string_view verdict;  // what the general proxy makes of its reading; empty: admitted
};

std::vector<LongPath> paths_of_a_mib() {
  constexpr std::string_view kAdmitted = "";
  return {
      {"/a" + repeated(".+", kMiB), kAdmitted},
      {"/a" + repeated(".%2b", kMiB), kAdmitted},
      {"/a" + repeated(".%E2%80%8B", kMiB), kAdmitted},
      {"/api/v2/auth/admin" + repeated(".+", kMiB) + "/login", kAdminLoginRefused},
      {"/api/v2/auth/adm%C4%B1n" + repeated("%E2%80%8B.", kMiB) + "/login", kAdminLoginRefused},
      {"/api/v2/auth/admin/x/" + repeated(".+", kMiB) + "/login", kNotMakerApi},
      {"/" + repeated("%C4%B1", kMiB), kAdmitted},
      {"/" + repeated("\u0131\u0130", kMiB), kAdmitted},
      {"/a" + repeated("%CC%81%CC%96", kMiB), kAdmitted},
      {"/a" + repeated("\u0301\u0316", kMiB), kAdmitted},
      {"/" + repeated("e%CC%81", kMiB), kAdmitted},
      {"/" + repeated("\u1100\u1161\u11A8", kMiB), kAdmitted},
      {"/" + repeated("%25252525252525252e", kMiB), kInvalidUrl},  // past the rounds of decoding
      {"/" + repeated("a;", kMiB), kAdmitted},
      {"/" + repeated("ab/", kMiB), kAdmitted},
      {"/" + repeated("/", kMiB), kAdmitted},
      {"/" + repeated("%09a", kMiB), kInvalidUrl},
      {"/" + repeated("\uFF21", kMiB), kAdmitted},
  };
}

// The general proxy's verdict on a path from its reading alone (maker_address.cpp).
std::string_view verdict_of(const ServerPathReading& read) {
  if (read.has_dot_segment) return kNotMakerApi;
  if (!read.readings) return kInvalidUrl;
  for (const std::string& reading : *read.readings) {
    if (reading.find("/auth/admin/login") != std::string::npos) return kAdminLoginRefused;
  }
  return "";
}

// Each is read as a short one of its kind is, in well under a second. The proxies refuse
// such an address before reading it (below); its reading stays linear all the same.
TEST(ServerPath, PathsOfAMiBAreReadAsShortOnesAre) {
  for (const LongPath& c : paths_of_a_mib()) {
    EXPECT_EQ(verdict_of(read_server_path(c.path)), c.verdict) << std::string_view(c.path).substr(0, 40);
  }
}

std::string sized(std::string head, std::string_view piece, std::size_t bytes) {
  head += repeated(piece, bytes - head.size());
  return head + std::string(bytes - head.size(), 'a');
}

// The verdict of each proxy on an address as the page sent it: empty when admitted, else
// the refusal the page is given.
std::string backend_verdict(const std::string& path) {
  return admitted_api_path(path) ? "" : std::string(kApiPathNotAvailable);
}
std::string general_verdict(const std::string& url) {
  const auto address = maker_address(url, kDomain);
  return address ? "" : address.error();
}

// Both proxies refuse an address over 64 KiB as the page sent it, with the refusal each
// gives an address it does not serve, before any of it is read: a MiB of a ligature that
// folding spells out in eighteen characters once took seconds. One of 64 KiB that is
// otherwise good is read and admitted, white space the proxy trims counted.
TEST(ProxyAddresses, PastSixtyFourKiBAreRefusedBeforeTheyAreRead) {
  const std::string maker = "https://api." + std::string(kDomain);
  const std::string backend_refusal(kApiPathNotAvailable);
  const std::string general_refusal(kNotMakerApi);
  const struct {
    std::string (*proxy)(const std::string&);
    std::string address;
    std::string verdict;
  } cases[] = {
      {backend_verdict, sized("/api/v1/me", " ", kMaxAddressBytes), ""},
      {backend_verdict, sized("/api/v1/me", " ", kMaxAddressBytes + 1), backend_refusal},
      {backend_verdict, "/api/v1/zones/" + repeated("\uFDFA", kMiB), backend_refusal},
      {backend_verdict, "/api/v1/zones/" + repeated("%EF%B7%BA", kMiB), backend_refusal},
      {general_verdict, sized(maker + "/", "a", kMaxAddressBytes), ""},
      {general_verdict, sized(maker + "/", "a", kMaxAddressBytes + 1), general_refusal},
      {general_verdict, sized(maker + "/x", " ", kMaxAddressBytes), ""},
      {general_verdict, sized(maker + "/x", " ", kMaxAddressBytes + 1), general_refusal},
      {general_verdict, sized(maker + "/", "\uFDFA", kMaxAddressBytes), ""},
      {general_verdict, sized(maker + "/", "%EF%B7%BA", kMaxAddressBytes), ""},
      {general_verdict, maker + "/" + repeated("\uFDFA", kMiB), general_refusal},
      {general_verdict, maker + "/" + repeated("%EF%B7%BA", kMiB), general_refusal},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.proxy(c.address), c.verdict) << c.address.size() << " bytes: " << c.address.substr(0, 40);
  }
  // Whatever the reading of a path of a MiB would make of it.
  for (const LongPath& c : paths_of_a_mib()) {
    EXPECT_EQ(general_verdict(maker + c.path), general_refusal) << std::string_view(c.path).substr(0, 40);
    EXPECT_EQ(backend_verdict("/api/v1" + c.path), backend_refusal) << std::string_view(c.path).substr(0, 40);
  }
}

}  // namespace
}  // namespace pelora
