/*
 * Runs a table of addresses through two decisions: whether the web view may load an address
 * itself, and whether a click on it goes to the browser instead. No row expects both.
 */
#include "platform/webview/navigation_policy.h"

#include <gtest/gtest.h>

#include <string_view>

namespace pelora::platform {
namespace {

struct Case {
  std::string_view uri;
  bool allowed;
  bool handed_on_click;
};

TEST(NavigationPolicy, StaysOnItsOriginAndOffersOnlyClickedHttpsLinks) {
  // Capitals in "HTTPS" make no difference, as URI schemes ignore case, while "https:" with no
  // host is not handed over. Plain http is neither loaded nor handed over, even on a click.
  const Case cases[] = {
      {"pelora://localhost/", true, false},
      {"pelora://localhost/terms?x=1#y", true, false},
      {"about:blank", true, false},
      {"pelora://localhost.evil.test/", false, false},
      {"pelora://elsewhere/", false, false},
      {"https://solvane.example/help", false, true},
      {"HTTPS://www.openstreetmap.example/copyright", false, true},
      {"http://solvane.example/", false, false},
      {"file:///etc/hostname", false, false},
      {"javascript:alert(1)", false, false},
      {"https:", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(navigation_allowed(c.uri), c.allowed) << c.uri;
    EXPECT_EQ(hand_to_browser(c.uri, true), c.handed_on_click) << c.uri;
    // A script's own navigation never reaches the browser.
    EXPECT_FALSE(hand_to_browser(c.uri, false)) << c.uri;
  }
}

}  // namespace
}  // namespace pelora::platform
