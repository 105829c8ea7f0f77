/*
 * Checks that parse_web_address turns a text into one normal href or refuses it. A single table
 * drives the test: each row goes through the parser once, and an accepted row goes through it
 * again with its own href, which must come back unchanged.
 */
#include "app/lib/web_address.h"

#include <gtest/gtest.h>

namespace pelora {
namespace {

// Both fields are plain C strings, so a row cannot hold a zero byte; the %00 row spells it as
// percent text instead.
struct ParseCase {
  const char* input;
  const char* href;  // null: refused
};

// What the browser would make of each input, or a refusal where that reading is one an
// attacker could lean on.
TEST(WebAddress, NormalizesOrRefuses) {
  // Rows up to the "refused" mark are accepted, the rest are not. A port is dropped when it is the
  // scheme's own: 443 and 0443 vanish from https, while http keeps 443. A backslash becomes a
  // slash in the path but stays as it is in the query. Percent text in the host is decoded before
  // it is judged, so %2E passes as a dot while %40 is refused. 65536 is one above the highest
  // port. One literal is split in two because a hex escape would otherwise swallow the "e" that
  // follows it.
  const ParseCase cases[] = {
      {"https://solvane.example", "https://solvane.example/"},
      {"HTTPS://WWW.Solvane.EXAMPLE/Guide?Q=1#Top", "https://www.solvane.example/Guide?Q=1#Top"},
      {"  \x01https://solvane.example/a\x1f ", "https://solvane.example/a"},
      {"ht\ttps://solv\nane.exa\rmple/p\tq", "https://solvane.example/pq"},
      {"https:\\\\solvane.example\\a\\b", "https://solvane.example/a/b"},
      {"https:solvane.example", "https://solvane.example/"},
      {"https:////solvane.example", "https://solvane.example/"},
      {"https://solvane.example:443/x", "https://solvane.example/x"},
      {"https://solvane.example:0443/x", "https://solvane.example/x"},
      {"https://solvane.example:/x", "https://solvane.example/x"},
      {"https://solvane.example:8443/x", "https://solvane.example:8443/x"},
      {"http://solvane.example:80/", "http://solvane.example/"},
      {"http://solvane.example:443/", "http://solvane.example:443/"},
      {"https://solvane.example?", "https://solvane.example/?"},
      {"https://solvane.example#", "https://solvane.example/#"},
      {"https://solvane.example/a b\"<>`{}?c d\"'<>`#e f\"<>`'#",
       "https://solvane.example/a%20b%22%3C%3E%60%7B%7D?c%20d%22%27%3C%3E`#e%20f%22%3C%3E%60'#"},
      {"https://solvane.example/c\xc3\xa1?q=\xc3\xa1#\xc3\xa1", "https://solvane.example/c%C3%A1?q=%C3%A1#%C3%A1"},
      {"https://solvane.example/a\\b?c\\d", "https://solvane.example/a/b?c\\d"},
      {"https://solvane%2Eexample/", "https://solvane.example/"},
      {"https://%53olvane.example/", "https://solvane.example/"},
      {"https://evil.example\\@solvane.example/", "https://evil.example/@solvane.example/"},
      {"https://solvane.example\\@evil.example/", "https://solvane.example/@evil.example/"},
      {"https://a-b.1.solvane.example/", "https://a-b.1.solvane.example/"},
      // refused
      {"", nullptr},
      {"solvane.example", nullptr},
      {"//solvane.example/", nullptr},
      {"1https://solvane.example/", nullptr},
      {"ftp://solvane.example/", nullptr},
      {"javascript:alert(1)", nullptr},
      {"file:///etc/passwd", nullptr},
      {"https://", nullptr},
      {"https:///?x", nullptr},
      {"https://:443/", nullptr},
      {"https://user@solvane.example/", nullptr},
      {"https://user:pw@solvane.example/", nullptr},
      {"https://@solvane.example/", nullptr},
      {"https://solvane.example@evil.example/", nullptr},
      {"https://solvane.example./", nullptr},
      {"https://solvane..example/", nullptr},
      {"https://.solvane.example/", nullptr},
      {"https://solvane%2Eexample%40evil.example/", nullptr},
      {"https://solvane.example%2F.evil.example/", nullptr},
      {"https://solvane.example%zz/", nullptr},
      {"https://solvane%00.example/", nullptr},
      {"https://so_lvane.example/", nullptr},
      {"https://solvane.example:https/", nullptr},
      {"https://solvane.example:65536/", nullptr},
      {"https://solvane.example:99999999999999999999/", nullptr},
      {"https://xn--slvane-bxa.example/", nullptr},
      {"https://s\xc3\xb6lvane.example/", nullptr},
      {"https://solvane\xef\xbc\x8e"
       "example/",
       nullptr},
      {"https://solvane.example/\xff", nullptr},
      {"https://127.0.0.1/", nullptr},
      {"https://0x7f.1/", nullptr},
      {"https://2130706433/", nullptr},
      {"https://solvane.example.0x/", nullptr},
      {"https://[::1]/", nullptr},
      {"https://sol vane.example/", nullptr},
  };
  for (const auto& c : cases) {
    auto parsed = parse_web_address(c.input);
    if (c.href == nullptr) {
      // The streamed text is evaluated only when the expectation fails, that is when parsing
      // succeeded, so reading href() here never touches a refused result.
      EXPECT_FALSE(parsed.ok()) << c.input << " -> " << parsed->href();
    } else {
      // ASSERT rather than EXPECT, since the next lines dereference the result; a refusal here
      // ends the whole test, leaving later rows unchecked.
      ASSERT_TRUE(parsed.ok()) << c.input << ": " << parsed.error();
      EXPECT_EQ(parsed->href(), c.href) << c.input;
      // The text handed on reads back as itself.
      auto again = parse_web_address(parsed->href());
      ASSERT_TRUE(again.ok()) << c.href;
      EXPECT_EQ(again->href(), c.href);
    }
  }
}

}  // namespace
}  // namespace pelora
