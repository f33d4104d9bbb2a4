/*
 * Tests CompiledAssetProvider over a small table built at set-up by brotli-compressing three
 * files. It must give back each file's exact bytes and type and answer the start page for the
 * root. It must answer not found for unknown, unsafe, case-mismatched or undecodable entries.
 */
#include "lib/compiled_assets.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "embed/compress.hpp"

namespace korvi {
namespace {

using embedded::EmbeddedFile;

class CompiledAssetProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reserved first so the views into `compressed` stay valid.
    compressed_.reserve(8);
    add("/index.html", "<!doctype html><title>Korvi</title>", "text/html; charset=utf-8");
    // A 100 000-byte body checks that a long file comes back whole, not just its first part.
    add("/assets/app.js", std::string(100'000, 'x') + "console.log(1)",
        "text/javascript; charset=utf-8");
    // Embedded zero and high bytes check that the round trip is byte-exact; the explicit length 4
    // keeps the leading zero from ending the string.
    add("/favicon.ico", std::string("\0\x01\xff\x7f", 4), "image/x-icon");
  }

  void add(std::string_view path, const std::string& bytes, std::string_view type) {
    compressed_.push_back(*embed::brotli_compress(bytes, 5));
    // The view points into the last string of `compressed_`, which stays put only because capacity
    // was reserved. `bytes.size()` is the decoded size the provider checks its output against.
    files_.push_back(EmbeddedFile{path, compressed_.back(), bytes.size(), type});
  }

  std::vector<std::string> compressed_;
  std::vector<EmbeddedFile> files_;
};

TEST_F(CompiledAssetProviderTest, RoundTripsFilesWithTheirTypes) {
  const CompiledAssetProvider provider(files_);

  const auto script = provider.load("/assets/app.js");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->bytes, std::string(100'000, 'x') + "console.log(1)");
  EXPECT_EQ(script->content_type, "text/javascript; charset=utf-8");

  const auto icon = provider.load("/favicon.ico");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->bytes, std::string("\0\x01\xff\x7f", 4));
  EXPECT_EQ(icon->content_type, "image/x-icon");
}

TEST_F(CompiledAssetProviderTest, RootAnswersTheStartPage) {
  const CompiledAssetProvider provider(files_);
  // The bare root and a doubled leading slash both reach the start page, since leading slashes are
  // dropped and the empty name maps to index.html.
  for (const auto* path : {"/", "/index.html", "//index.html"}) {
    const auto page = provider.load(path);
    ASSERT_TRUE(page) << path;
    EXPECT_EQ(page->bytes, "<!doctype html><title>Korvi</title>") << path;
  }
}

TEST_F(CompiledAssetProviderTest, UnknownAndUnsafePathsAreNotFound) {
  const CompiledAssetProvider provider(files_);
  // "/ASSETS/app.js" shows that lookups are case-sensitive, and "/assets" names only a folder,
  // never a file.
  for (const auto* path : {"/missing.js", "/assets", "/assets/", "/assets/../index.html",
                           "/./index.html", "/assets\\app.js", "/ASSETS/app.js"}) {
    EXPECT_FALSE(provider.load(path)) << path;
  }
}

TEST_F(CompiledAssetProviderTest, DataThatDoesNotDecodeIsNotFound) {
  // A size that disagrees with the data, and data that is not brotli at all.
  files_[1].size += 1;
  files_[2].compressed = "not brotli";
  const CompiledAssetProvider provider(files_);
  EXPECT_FALSE(provider.load("/assets/app.js"));
  EXPECT_FALSE(provider.load("/favicon.ico"));
  // The untouched entry still loads, so one bad entry does not spoil the rest of the table.
  EXPECT_TRUE(provider.load("/index.html"));
}

}  // namespace
}  // namespace korvi
