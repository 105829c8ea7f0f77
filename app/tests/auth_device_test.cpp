/*
 * Pins how raw text about a machine becomes the device name and system label a person reads, and
 * how a server answer becomes a list of signed-out devices. The tables feed fixed strings and
 * facts, so the results don't depend on the machine running them. Only device_info(), which takes
 * no facts, is checked for general properties instead of exact text.
 */
#include <gtest/gtest.h>

#include "app/account/device_names.h"

namespace pelora {
namespace {

// Controls are dropped, not turned into spaces, so "Boat\tPC" closes up to "BoatPC". The limit is
// 100 characters, and trimming must also follow the cut: 99 letters, a space and "b" make 101, the
// cut leaves the space last, and 99 letters remain.
TEST(DeviceNames, CleanDeviceText) {
  const std::string long_name(150, 'x');
  const struct {
    std::string text;
    std::optional<std::string> want;
  } cases[] = {
      {"", std::nullopt},
      {" \t\x01\x7f \xc2\x85 ", std::nullopt},  // spaces and controls only (U+0085 is both)
      {"  Boat\tPC  ", "BoatPC"},
      {"Tàu cá\xc2\x9f 01", "Tàu cá 01"},
      {long_name, std::string(100, 'x')},
      {std::string(99, 'a') + " b", std::string(99, 'a')},  // cut after the space, trimmed again
      {"\u3000Thuyền\u3000", "Thuyền"},
  };
  for (const auto& c : cases) EXPECT_EQ(clean_device_text(c.text), c.want) << c.text;
}

TEST(DeviceNames, VersionFromOutput) {
  const struct {
    const char* output;
    std::optional<std::string> want;
  } cases[] = {
      {"\r\nMicrosoft Windows [Version 10.0.19045.3803]\r\n", "10.0.19045"},
      {"Build 7 then 6.1", "6.1"},  // a single-part token is skipped
      {"10..0", "10.0"},
      {"v1.2 1.x 3", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(version_from_output(c.output), c.want) << c.output;
}

// Facts are tried in order, and one that cleans to nothing counts as absent: " \t " gives way to
// "wheelhouse". Without a pretty name, the label is built from the numeric start of the kernel
// release, or is plain "Linux" if there is none.
TEST(DeviceNames, DeviceInfoFromSystemFacts) {
  const struct {
    SystemFacts facts;
    const char* name;
    const char* os;
  } cases[] = {
      {{"BRIDGE-PC", "host", "Debian GNU/Linux 12 (bookworm)", "6.1.0-18-amd64"},
       "BRIDGE-PC",
       "Debian GNU/Linux 12 (bookworm)"},
      {{" \t ", "wheelhouse", std::nullopt, "6.1.0-18-amd64"}, "wheelhouse", "Linux 6.1.0"},
      {{std::nullopt, std::nullopt, std::nullopt, "5.15.0+"}, "Pelora Desktop", "Linux 5.15.0"},
      {{"\xff\xfe", "", "", "unknown"}, "Pelora Desktop", "Linux"},
      {{}, "Pelora Desktop", "Linux"},
  };
  for (const auto& c : cases) {
    const DeviceInfo info = device_info_from(c.facts);
    EXPECT_EQ(info.name, c.name);
    EXPECT_EQ(info.os, c.os);
  }
  // Equal addresses prove that repeated calls return the same object.
  EXPECT_EQ(&device_info(), &device_info());
  EXPECT_FALSE(device_info().name.empty());
}

TEST(DeviceNames, OsReleasePrettyName) {
  EXPECT_EQ(os_release_pretty_name("NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n"),
            "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(os_release_pretty_name("PRETTY_NAME='Arch Linux'\r\n"), "Arch Linux");
  EXPECT_EQ(os_release_pretty_name("PRETTY_NAME=Plain\\ Name"), "Plain Name");
  EXPECT_EQ(os_release_pretty_name("NAME=x\n"), std::nullopt);
}

TEST(DeviceNames, SignedOutDevices) {
  // Seven entries yield five names: the number and the null are skipped, but an object without a
  // usable name still gets the placeholder.
  const Json mixed = Json::array({"Laptop",
                                  {{"deviceName", "Phone"}},
                                  5,
                                  {{"name", ""}},
                                  nullptr,
                                  {{"device_name", "\tBridge\t"}, {"name", "ignored"}},
                                  {{"other", 1}}});
  // The list under "result" wins over the top-level one, and a value that isn't an array is passed
  // over for the next key. Duplicates stay, since two devices may share a name.
  const struct {
    Json answer;
    UiLanguage language;
    std::vector<std::string> want;
  } cases[] = {
      {{{"result", {{"signed_out_devices", mixed}}}},
       UiLanguage::en,
       {"Laptop", "Phone", "Unnamed device", "Bridge", "Unnamed device"}},
      {{{"result", {{"signed_out_devices", Json::array({"A"})}}}, {"signedOutDevices", Json::array({"B"})}},
       UiLanguage::vi,
       {"A"}},
      {{{"result", {{"signed_out_devices", {{"x", 1}}}, {"signedOutDevices", Json::array({{{"name", ""}}})}}}},
       UiLanguage::zh_tw,
       {"未命名裝置"}},
      {{{"signedOutDevices", Json::array({"C", "C"})}}, UiLanguage::en, {"C", "C"}},
      {{{"result", {{"accessToken", "a"}}}}, UiLanguage::en, {}},
      {"not an object", UiLanguage::en, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(signed_out_device_names(c.answer, c.language), c.want) << c.answer.dump();
}

}  // namespace
}  // namespace pelora
