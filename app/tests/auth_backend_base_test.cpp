/*
 * Feeds tables of addresses to the functions that choose the backend address and compares what
 * comes back. One table pairs an optional override with the base it should yield, using a fixed
 * test address as the fallback. Another reduces a base to the scheme, host and port that identify
 * it. The last test checks the real built-in address only for its scheme and its final character.
 */
#include <gtest/gtest.h>

#include "app/account/backend_base.h"

namespace pelora {
namespace {

constexpr std::string_view kBuiltIn = "https://api.built-in.test";

TEST(BackendBase, OverrideRules) {
  const struct {
    std::optional<std::string_view> value;
    std::string_view want;  // empty: the built-in address
  } cases[] = {
      {std::nullopt, ""},
      {"", ""},
      {" \t\u3000 ", ""},
      {"///", ""},
      {"  https://api.example.org//  ", "https://api.example.org"},
      {"https://api.example.org/prefix/", "https://api.example.org/prefix"},
      {"https://", ""},
      {"https:///", ""},
      {"http://localhost", "http://localhost"},
      {"http://localhost:8080/base", "http://localhost:8080/base"},
      {"http://127.0.0.1:4000", "http://127.0.0.1:4000"},
      {"http://[::1]:4000/x", "http://[::1]:4000/x"},
      {"http://localhost.evil.example", ""},
      {"http://LOCALHOST", ""},
      {"http://192.168.1.10", ""},
      {"http://api.example.org", ""},
      {"HTTPS://api.example.org", ""},
      {"HTTP://localhost", ""},
      {"ftp://api.example.org", ""},
      {"api.example.org", ""},
      {"https://user@api.example.org", ""},
      {"http://localhost@evil.example", ""},
      {"https://api.example.org/?x=1", ""},
      {"https://api.example.org/#top", ""},
      {"http://[::1", ""},
      {"https://\xff.example", ""},  // not valid Unicode
  };
  for (const auto& c : cases) {
    // A refused override is expected to give the built-in base, not an error or an empty string.
    const std::string want = c.want.empty() ? std::string(kBuiltIn) : std::string(c.want);
    EXPECT_EQ(backend_base_from(c.value, kBuiltIn), want) << c.value.value_or("<unset>");
  }
}

TEST(BackendBase, OriginsThatAStoredSignInIsBoundTo) {
  const struct {
    std::string_view base;
    std::string_view origin;
  } cases[] = {
      {"https://api.example.org", "https://api.example.org"},
      {"https://API.Example.org/prefix/v2", "https://api.example.org"},
      {"http://127.0.0.1:4000", "http://127.0.0.1:4000"},
      {"http://localhost:4000/base", "http://localhost:4000"},
      {"http://[::1]:4000/x", "http://[::1]:4000"},
  };
  // The host is lowered and the path dropped, while a port stays.
  for (const auto& c : cases) EXPECT_EQ(backend_origin(c.base), c.origin) << c.base;
  // Two ports on one host must stay two origins.
  EXPECT_NE(backend_origin("http://127.0.0.1:4000"), backend_origin("http://127.0.0.1:4001"));
}

TEST(BackendBase, BuiltInHasNoTrailingSlash) {
  EXPECT_EQ(built_in_backend_base().substr(0, 8), "https://");
  EXPECT_NE(built_in_backend_base().back(), '/');
}

}  // namespace
}  // namespace pelora
