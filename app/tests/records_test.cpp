/*
 * Pins how the JSON arguments of page commands become typed records: what is accepted, the exact
 * text that refuses the rest, and what left-out members hold. The first test feeds a table of
 * argument objects through CommandArgs, so its expected texts carry the command prefix as well as
 * the reader's own message. The other tests call the readers directly and see the filled record or
 * the bare message. The last one reads and writes under a decimal-comma locale, which is
 * process-wide state it puts back before checking the results.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>

#include "app/lib/command_args.h"
#include "app/lib/records/chat_request.h"
#include "app/lib/records/desktop_api_call.h"
#include "app/lib/records/guide_article.h"
#include "app/lib/records/number_lists.h"
#include "app/lib/records/signup_form.h"
#include "app/lib/records/spot_input.h"
#include "app/lib/replies/fishing_spot_reply.h"

namespace pelora {
namespace {

// Reads one argument the way the router does and gives its error text, or "" when read.
template <typename Reader>
std::function<std::string(const Json&)> argument(const char* command, const char* key, Reader reader) {
  // Captures by copy, since the returned function runs after argument() has ended. The command and
  // key are copied only as pointers, so callers must pass text that lives on, such as string
  // literals.
  return [=](const Json& args) {
    auto got = CommandArgs(command, args).required(key, reader);
    return got.ok() ? std::string() : got.error();
  };
}

// Id members with no braces and no comma at either end, so they can be spliced into an object;
// whoever adds more members supplies the comma.
const std::string kAsk = R"("requestId":"r1","conversationId":"c1","userMessageId":"u1","assistantMessageId":"a1")";

// The members follow kAsk directly, so non-empty text must begin with its own comma, while ""
// still gives valid JSON.
std::string request(const std::string& members) { return R"({"request":{)" + kAsk + members + "}}"; }
// Here the members open a fresh object, so they take no leading comma. The message is filled in
// already, which leaves the context as the only thing a row can get wrong.
std::string context(const std::string& members) { return request(R"(,"message":"q","context":{)" + members + "}"); }

TEST(Records, RejectionTextsOfEveryReader) {
  const auto chat = argument("assistant_chat", "request", read_chat_request);
  const auto spot = argument("spots_create", "input", read_spot_input);
  const auto guide = argument("assistant_set_guide", "articles", read_guide_articles);
  const auto form = argument("pelora_register", "form", read_signup_form);
  const auto call = argument("desktop_api", "call", read_desktop_api_call);
  const auto ports = argument("ais_links_set_config", "udpPorts", u16_list_from_value);
  const auto mmsis = argument("load_tracks", "mmsi", u32_list_from_value);
  // Has to match the command and key passed to argument() for chat above; what follows it in a row
  // is the text of read_chat_request alone.
  const std::string chat_prefix = "invalid args `request` for command `assistant_chat`: ";

  struct Case {
    std::function<std::string(const Json&)> read;
    std::string args;
    std::string error;  // "" when the argument is accepted
  };
  // Null is treated member by member: accepted for language, center or rating, refused for
  // context, drawn or search. A workspace of the wrong type passes where a wrong zone is refused,
  // and the unknown member extra is ignored. Numbers fail in two ways: a whole number out of range
  // is an invalid value (300 for u8), while one written with a fraction or exponent is an invalid
  // type, even if whole. So 1e5 is reported as 100000.0, and 1.0 is no u32.
  const Case cases[] = {
      {chat, request(R"(,"message":"q")"), ""},
      {chat, request(""), chat_prefix + "missing field `message`"},
      {chat, R"({"request":{"conversationId":"c","userMessageId":"u","assistantMessageId":"a"}})",
       chat_prefix + "missing field `requestId`"},
      {chat, R"({"request":[1]})", chat_prefix + "invalid type: sequence, expected struct ChatRequest"},
      {chat, R"({"request":{"requestId":5}})", chat_prefix + "invalid type: integer `5`, expected a string"},
      {chat, request(R"(,"message":"q","context":null)"),
       chat_prefix + "invalid type: null, expected struct MapContext"},
      {chat, request(R"(,"message":"q","peloraApi":null,"language":null,"turnId":null)"), ""},
      {chat, context(R"("center":[1,2,3])"), chat_prefix + "invalid length 3, expected fewer elements in array"},
      {chat, context(R"("center":[1])"), chat_prefix + "invalid length 1, expected an array of length 2"},
      {chat, context(R"("center":null,"bounds":[1,2,3,4])"), ""},
      {chat, context(R"("bounds":[1,2,3])"), chat_prefix + "invalid length 3, expected an array of length 4"},
      {chat, context(R"("zoom":"7")"), chat_prefix + R"(invalid type: string "7", expected f64)"},
      {chat, context(R"("date":1.5)"), chat_prefix + "invalid type: floating point `1.5`, expected a string"},
      {chat, context(R"("zone":{"name":"Z"})"), chat_prefix + "missing field `ring`"},
      {chat, context(R"("zone":{"ring":[]})"), ""},
      {chat, context(R"("zone":{"ring":[[1,2],["a",1]]})"), chat_prefix + R"(invalid type: string "a", expected f64)"},
      {chat, context(R"("zone":{"ring":[],"drawn":null})"), chat_prefix + "invalid type: null, expected a boolean"},
      {chat, context(R"("zone":"Z")"), chat_prefix + R"(invalid type: string "Z", expected struct ZoneContext)"},
      {chat, context(R"("workspace":{"depth":"10"})"), ""},
      {chat, context(R"("workspace":5,"extra":{"x":[]})"), ""},
      {spot, R"({"input":{"rating":300}})",
       "invalid args `input` for command `spots_create`: invalid value: integer `300`, expected u8"},
      {spot, R"({"input":{"rating":4.5}})",
       "invalid args `input` for command `spots_create`: invalid type: floating point `4.5`, expected u8"},
      {spot, R"({"input":{"rating":1e5}})",
       "invalid args `input` for command `spots_create`: invalid type: floating point `100000.0`, expected u8"},
      {spot, R"({"input":{"rating":-1}})",
       "invalid args `input` for command `spots_create`: invalid value: integer `-1`, expected u8"},
      {spot, R"({"input":{"species":["a",true]}})",
       "invalid args `input` for command `spots_create`: invalid type: boolean `true`, expected a string"},
      {spot, R"({"input":{"species":"a"}})",
       "invalid args `input` for command `spots_create`: invalid type: string \"a\", expected a sequence"},
      {spot, R"({"input":{"rating":null,"name":null,"lat":null}})", ""},
      {spot, R"({"input":null})",
       "invalid args `input` for command `spots_create`: invalid type: null, expected struct SpotInput"},
      {guide, R"({"articles":[{"id":"a","group":"g","title":"t","summary":"s","body":"b"}]})", ""},
      {guide, R"({"articles":[{"id":"a","group":"g","title":"t","summary":"s","body":"b","search":null}]})",
       "invalid args `articles` for command `assistant_set_guide`: invalid type: null, expected a string"},
      {guide, R"({"articles":[{"id":"a","group":"g","title":"t","body":"b"}]})",
       "invalid args `articles` for command `assistant_set_guide`: missing field `summary`"},
      {guide, R"({"articles":{}})",
       "invalid args `articles` for command `assistant_set_guide`: invalid type: map, expected a sequence"},
      {form, R"({"form":{"email":"e","password":"p","country":"VN"}})",
       "invalid args `form` for command `pelora_register`: missing field `termsVersion`"},
      {form, R"({"form":{"email":"e","password":"p","country":"VN","termsVersion":"1","fullname":null}})", ""},
      {form, R"({"form":"x"})",
       "invalid args `form` for command `pelora_register`: invalid type: string \"x\", expected struct SignupForm"},
      {call, R"({"call":{"url":"u","method":"GET","body":null}})", ""},
      {call, R"({"call":{"url":"u"}})", "invalid args `call` for command `desktop_api`: missing field `method`"},
      {call, R"({"call":{"url":"u","method":"GET","token":false}})",
       "invalid args `call` for command `desktop_api`: invalid type: boolean `false`, expected a string"},
      {ports, R"({"udpPorts":[10110,70000]})",
       "invalid args `udpPorts` for command `ais_links_set_config`: invalid value: integer `70000`, expected u16"},
      {ports, R"({"udpPorts":[]})", ""},
      {mmsis, R"({"mmsi":[574001234,4294967296]})",
       "invalid args `mmsi` for command `load_tracks`: invalid value: integer `4294967296`, expected u32"},
      {mmsis, R"({"mmsi":[1.0]})",
       "invalid args `mmsi` for command `load_tracks`: invalid type: floating point `1.0`, expected u32"},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the argument text
  // printed with it tells which row failed.
  for (const auto& c : cases) EXPECT_EQ(c.read(Json::parse(c.args)), c.error) << c.args;
}

TEST(Records, ChatRequestValuesAndDefaults) {
  // The message stands ahead of the ids here, so the comma follows it; the reader must not depend
  // on member order.
  auto bare = read_chat_request(Json::parse(R"({"message":"Gió?",)" + kAsk + "}"));
  ASSERT_TRUE(bare.ok()) << bare.error();
  EXPECT_EQ(bare->request_id, "r1");
  EXPECT_EQ(bare->message, "Gió?");
  // The context member was left out, yet bare->context can be used without a check: it is a plain
  // object whose own members are empty.
  EXPECT_FALSE(bare->context.center || bare->context.zoom || bare->context.bounds || bare->context.picked ||
               bare->context.date || bare->context.zone || bare->context.workspace);
  EXPECT_FALSE(bare->pelora_api || bare->language || bare->turn_id);

  // Mixes complete and sparse items on purpose: the first ocean entry is an empty object, the
  // species entry has no name, and weather is missing altogether.
  auto full = read_chat_request(Json::parse(R"({"message":"q",)" + kAsk + R"(,"language":"en","context":{
      "center":[109.2,12.25],"zoom":7,"picked":[109,12],"zone":{"id":"z","ring":[[1,2]],"drawn":true},
      "workspace":{"ocean":[{},{"id":"sst","name":"SST","unit":"°C"}],"depth":5,"species":[{"id":"muc"}],
                   "preset":{"name":"P"},"options":{"ocean":[{"id":"chl"}]},"closures":true}}})"));
  ASSERT_TRUE(full.ok()) << full.error();
  const auto& ctx = full->context;
  // The extra parentheses keep the comma inside the braces from being taken as a separator of
  // macro arguments.
  EXPECT_EQ(*ctx.center, (LonLat{109.2, 12.25}));
  // The page sent the integer 7; whole numbers are accepted where a double is wanted.
  EXPECT_EQ(*ctx.zoom, 7.0);
  EXPECT_TRUE(ctx.zone->drawn);
  EXPECT_EQ(ctx.zone->ring.size(), 1u);
  ASSERT_TRUE(ctx.workspace.has_value());
  // Inside a workspace a missing id, name or unit becomes empty text instead of an error, unlike
  // the missing ring of a zone.
  EXPECT_EQ(ctx.workspace->ocean[0].id, "");
  EXPECT_EQ(ctx.workspace->ocean[1].unit, "°C");
  EXPECT_EQ(ctx.workspace->species[0].name, "");
  // A left-out list reads as an empty one, so callers need not tell the two apart.
  EXPECT_TRUE(ctx.workspace->weather.empty());
  EXPECT_EQ(ctx.workspace->preset->name, "P");
  EXPECT_EQ(ctx.workspace->options->ocean[0].id, "chl");
  EXPECT_EQ(full->language, "en");

  // A workspace that cannot be read is dropped and nothing else changes.
  auto lenient = read_chat_request(
      Json::parse(R"({"message":"q",)" + kAsk + R"(,"context":{"zoom":3,"workspace":{"ocean":[{"id":1}]}}})"));
  ASSERT_TRUE(lenient.ok());
  // One ocean item has the number 1 as its id, and that costs the whole workspace, not just the
  // item. The zoom beside it must survive.
  EXPECT_FALSE(lenient->context.workspace.has_value());
  EXPECT_EQ(lenient->context.zoom, 3.0);
}

// GTK sets the process locale from the environment; a decimal-comma locale must change
// neither a value read from the page nor a number written back.
TEST(Records, DecimalCommaLocaleChangesNoValue) {
  // Copied into a string because the pointer from setlocale may be overwritten by the next call to
  // it.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
      << "the de_DE.UTF-8 locale is missing: run scripts/install-deps.sh";
  // Proves that the comma is really in force; with a point here the rest would pass without
  // testing anything.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");

  // Everything that reads or writes a number runs while the locale is switched, and the results
  // are only kept for later. The exponent form -12.5e-1 must come out as -1.25.
  auto chat = read_chat_request(
      Json::parse(R"({"message":"q",)" + kAsk + R"(,"context":{"center":[109.25,-12.5e-1],"zoom":7.75}})"));
  auto spot = read_spot_input(Json::parse(R"({"lat":10.5,"lon":106.125,"depthM":0.001,"rating":4})"));
  auto refused = read_spot_input(Json::parse(R"({"rating":4.5})"));
  std::string written;
  // A failed read has no values to dereference; the ASSERT on spot further down reports it once
  // the locale is restored.
  if (spot.ok()) {
    // Filled by position, so it depends on the field order of FishingSpot. The two empty braces
    // are the absent note and the empty species list.
    FishingSpot stored{1, "A", *spot->lat, *spot->lon, {}, {}, spot->depth_m, spot->rating, "manual", "", ""};
    serialize_fishing_spot(stored, written);
  }
  // Must come before the checks below: a failing ASSERT leaves the test at once, and later tests
  // would then run with the comma locale.
  std::setlocale(LC_ALL, saved.c_str());

  ASSERT_TRUE(chat.ok()) << chat.error();
  EXPECT_EQ(*chat->context.center, (LonLat{109.25, -1.25}));
  EXPECT_EQ(*chat->context.zoom, 7.75);
  ASSERT_TRUE(spot.ok()) << spot.error();
  EXPECT_EQ(*spot->lat, 10.5);
  EXPECT_EQ(*spot->depth_m, 0.001);
  // The refused number is itself formatted into the message, so this text would show a comma if
  // that formatting followed the locale.
  EXPECT_EQ(refused.error(), "invalid type: floating point `4.5`, expected u8");
  EXPECT_EQ(written,
            R"({"id":1,"name":"A","lat":10.5,"lon":106.125,"note":null,"species":[],"depthM":0.001,"rating":4,)"
            R"("source":"manual","createdAt":"","updatedAt":""})");
}

}  // namespace
}  // namespace pelora
