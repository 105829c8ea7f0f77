#include "app/lib/page_policy.h"

#include <gtest/gtest.h>

#include <string>

namespace pelora {
namespace {

// The sources of one directive, as written.
std::string directive(const std::string& policy, const std::string& name) {
  const std::size_t start = policy.find(name + ' ');
  if (start == std::string::npos) return {};
  const std::size_t end = policy.find(';', start);
  return policy.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(PagePolicy, RunsOnlyOwnScriptsAndTalksOnlyToTheHostsInUse) {
  const std::string policy =
      page_content_policy({"https://data.solvane.example/api", "HTTP://127.0.0.1:4101", "https://data.solvane.example",
                           "https://bad host.example", "https://x.example; script-src *", "file:///etc"});
  EXPECT_EQ(directive(policy, "script-src"), "script-src 'self' pelora:");
  EXPECT_EQ(directive(policy, "worker-src"), "worker-src 'self' pelora: blob:");
  EXPECT_EQ(directive(policy, "connect-src"),
            "connect-src 'self' pelora: data: blob: https://data.solvane.example http://127.0.0.1:4101 "
            "https://*.api.xweather.com");
  EXPECT_EQ(directive(policy, "object-src"), "object-src 'none'");
  EXPECT_EQ(policy.find("unsafe-eval"), std::string::npos);
  EXPECT_EQ(policy.find("x.example"), std::string::npos);
}

}  // namespace
}  // namespace pelora
