/*
 * Packs a small temporary folder and reads it back through the catalog, checking path resolution,
 * bytes, MIME types and answer headers. SetUp writes the files, pack_folder turns them into an
 * index and one blob, and the index is copied into the entries the catalog is built on. The tests
 * then use resolve for request paths, find for stored keys and read for an entry's bytes. Two
 * tests without the fixture cover an empty catalog and a folder that does not exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/webview/asset_catalog.h"
#include "tools/asset-packer/asset_pack.h"

namespace pelora::platform {
namespace {

namespace fs = std::filesystem;

// A page folder packed the way the build packs frontend/dist, read back through the
// catalog the application serves from.
class PackedPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side apart. Tests within one process
    // share the name, so leftovers are removed before anything is written.
    folder_ = fs::temp_directory_path() / ("pelora-page-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    write("index.html", "<!doctype html><div id=root></div>");
    write("assets/index-abc.js", "export const x = 1;");
    write("terms/index.html", "terms");
    write("user.html", "user");
    // The length is given because the data holds a NUL: built from the bare literal, the string
    // would end after four bytes instead of six.
    write("a b.png", std::string("\x89PNG\0\x01", 6));
    write("data/empty.geojson", "");
    auto packed = pack::pack_folder(folder_, 5);
    // A fatal failure in SetUp makes the framework skip the test body, so no test goes on to use
    // an unset catalog_.
    ASSERT_TRUE(packed.ok()) << packed.error();
    page_ = std::move(packed).value();
    for (const auto& a : page_.index) entries_.push_back({a.path, a.offset, a.length, a.size, a.mime});
    // The span does not own the bytes. The pack result must already sit in page_, and its blob
    // must stay unchanged for as long as the catalog is used.
    catalog_.emplace(entries_, std::span(reinterpret_cast<const std::uint8_t*>(page_.blob.data()), page_.blob.size()));
  }
  void TearDown() override { fs::remove_all(folder_); }

  void write(const std::string& name, const std::string& content) {
    fs::create_directories((folder_ / name).parent_path());
    std::ofstream(folder_ / name, std::ios::binary) << content;
  }
  std::string served(std::string_view request) {
    const AssetEntry* entry = catalog_->resolve(request);
    return entry == nullptr ? "<none>" : std::string(entry->path);
  }

  fs::path folder_;
  pack::PackedPage page_;
  std::vector<AssetEntry> entries_;
  // Declared last so that it is destroyed first, before the blob it looks into. It is optional
  // because it can be built only after SetUp has packed the folder.
  std::optional<AssetCatalog> catalog_;
};

TEST_F(PackedPageTest, ResolvesRequestPathsByThePageRules) {
  const struct {
    const char* request;
    const char* entry;
  } cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/index.html", "/index.html"},
      {"/terms", "/terms/index.html"},   // + "/index.html"
      {"/terms/", "/terms/index.html"},  // trailing "/" removed first
      {"/user", "/user.html"},           // + ".html"
      {"/user/login", "/index.html"},    // a page route reloads the page
      {"/assets/index-abc.js", "/assets/index-abc.js"},
      {"/assets/index-abc.js/", "/assets/index-abc.js"},
      {"/a%20b.png", "/a b.png"},  // percent-decoded
      {"/assets%2Findex-abc.js", "/assets/index-abc.js"},
      {"/a%2", "/index.html"},            // a broken escape stays literal and misses
      {"/../index.html", "/index.html"},  // no file system: dot segments just miss
      {"/assets/../../etc/passwd", "/index.html"},
      {"/%2e%2e/%2e%2e/etc/passwd", "/index.html"},
      {"/ASSETS/index-abc.js", "/index.html"},  // keys match exactly
  };
  for (const auto& c : cases) EXPECT_EQ(served(c.request), c.entry) << c.request;
}

TEST_F(PackedPageTest, ReadsBackEveryFileWithItsType) {
  const struct {
    const char* path;
    // A std::string rather than a C string, so that the NUL in the PNG case takes part in the
    // comparison.
    std::string bytes;
    const char* mime;
  } cases[] = {
      {"/index.html", "<!doctype html><div id=root></div>", "text/html; charset=utf-8"},
      {"/assets/index-abc.js", "export const x = 1;", "text/javascript; charset=utf-8"},
      {"/a b.png", std::string("\x89PNG\0\x01", 6), "image/png"},
      {"/data/empty.geojson", "", "application/geo+json"},
  };
  for (const auto& c : cases) {
    // Keys are given as stored, with the space in "/a b.png" unescaped.
    const AssetEntry* entry = catalog_->find(c.path);
    ASSERT_NE(entry, nullptr) << c.path;
    EXPECT_EQ(entry->mime, c.mime);
    auto bytes = catalog_->read(*entry);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    EXPECT_EQ(*bytes, c.bytes) << c.path;
  }
}

// A worker started from a script file takes its policy from that file's answer alone:
// the page's policy must go with scripts as it goes with the document.
TEST_F(PackedPageTest, EveryAnswerCarriesThePagePolicy) {
  const std::string policy = "default-src 'self' pelora:; script-src 'self' pelora:";
  for (const char* path : {"/index.html", "/assets/index-abc.js", "/a b.png", "/data/empty.geojson"}) {
    const AssetEntry* entry = catalog_->find(path);
    ASSERT_NE(entry, nullptr) << path;
    std::vector<std::pair<std::string, std::string>> headers;
    // Names and values are copied into strings so the whole list is compared at once, which also
    // fixes the order of the headers.
    for (const auto& header : asset_answer_headers(*entry, policy)) headers.emplace_back(header.name, header.value);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Content-Type", std::string(entry->mime)}, {"Cache-Control", "no-cache"}, {"Content-Security-Policy", policy}};
    EXPECT_EQ(headers, expected) << path;
  }
  // An empty policy is none at all, not an empty header.
  EXPECT_EQ(asset_answer_headers(*catalog_->find("/assets/index-abc.js"), "").size(), 2u);
}

TEST_F(PackedPageTest, RefusesAnEntryOutsideTheBlob) {
  // The range starts on the blob's last byte and runs 99 bytes past its end, so checking the
  // offset alone would let it through.
  const AssetEntry broken{"/x", page_.blob.size() - 1, 100, 10, "text/plain"};
  EXPECT_FALSE(catalog_->read(broken).ok());
}

TEST(AssetCatalog, AnEmptySetAnswersNothing) {
  const AssetCatalog empty({}, {});
  // Even "/" gets null here, since there is no index page to fall back to.
  EXPECT_EQ(empty.resolve("/"), nullptr);
}

TEST(AssetPack, AMissingFolderPacksAnEmptyPage) {
  auto page = pack::pack_folder("/nonexistent/pelora-dist", 11);
  // A missing folder counts as a success with an empty index, so a caller that needs a page has to
  // look at the index and not just at ok().
  ASSERT_TRUE(page.ok());
  EXPECT_TRUE(page->index.empty());
}

}  // namespace
}  // namespace pelora::platform
