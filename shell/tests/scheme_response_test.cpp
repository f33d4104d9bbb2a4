/*
 * Tests answer_scheme_request against a real bundle folder served through
 * ota::BundleAssetProvider, backed by a fallback provider that answers nothing. SetUp writes three
 * site files plus a secret one level above the site folder, points a ServingRoot at the site
 * folder and wraps it in the provider. Each case then passes a URI and its already decoded path
 * and checks status, body, MIME type and headers: a found file must carry exactly three headers in
 * a fixed order, and a miss must be a bare 404 with text/plain and no headers.
 */
#include "platform/scheme_response.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ota/bundle_assets.hpp"
#include "ota_test_support.hpp"

namespace korvi {
namespace {

using testing::TempDir;
using testing::write_file;

/// Answers nothing, so that only the bundle folder below serves.
class NoAssets : public platform::AssetProvider {
 public:
  std::optional<platform::Asset> load(std::string_view /*path*/) const override {
    return std::nullopt;
  }
};

struct SchemeCase {
  std::string_view name;
  std::string_view uri;
  // nullopt stands for a path that did not decode; such a request is expected to answer 404.
  std::optional<std::string_view> decoded_path;
  int status;
  std::string_view body;
  std::string_view content_type;  ///< The full type for a found file.
};

// A real bundle folder with a secret beside it, served through the provider the shell uses,
// so that escapes are tried against files that exist.
class SchemeResponseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(dir_.path() / "site/index.html", "<!doctype html>");
    write_file(dir_.path() / "site/assets/app.js", "console.log(1)");
    write_file(dir_.path() / "site/logo.png", "\x89PNG");
    // secret.txt lies beside the served folder, so a path that climbed out with ".." would reach a
    // real file, and an escape that went unstopped would show up as a 200 with the body "secret".
    write_file(dir_.path() / "secret.txt", "secret");
    auto root = std::make_shared<ota::ServingRoot>();
    root->set(dir_.path() / "site");
    provider_ = std::make_shared<ota::BundleAssetProvider>(root, std::make_shared<NoAssets>());
  }

  TempDir dir_;
  std::shared_ptr<const platform::AssetProvider> provider_;
  // Both "/" and an empty decoded path are expected to serve the start page /index.html named
  // here.
  const SchemeSite site_{"korvi-app://main/", "/index.html"};
};

TEST_F(SchemeResponseTest, AnswersOwnFilesAndNothingElse) {
  // The URI decides whether the request belongs to the site at all: "no address", "another host"
  // and "another scheme" carry a valid decoded /index.html yet are expected to 404.
  const SchemeCase cases[] = {
      {"known file", "korvi-app://main/assets/app.js", "/assets/app.js", 200, "console.log(1)",
       "text/javascript; charset=utf-8"},
      {"binary type has no charset", "korvi-app://main/logo.png", "/logo.png", 200, "\x89PNG",
       "image/png"},
      {"bare origin is the start page", "korvi-app://main/", "/", 200, "<!doctype html>",
       "text/html; charset=utf-8"},
      {"empty path is the start page", "korvi-app://main/", "", 200, "<!doctype html>",
       "text/html; charset=utf-8"},
      {"missing file", "korvi-app://main/missing.css", "/missing.css", 404, "", ""},
      {"parent escape", "korvi-app://main/../secret.txt", "/../secret.txt", 404, "", ""},
      {"decoded escape", "korvi-app://main/assets/%2e%2e/%2e%2e/secret.txt",
       "/assets/../../secret.txt", 404, "", ""},
      {"absolute path", "korvi-app://main//etc/passwd", "//etc/passwd", 404, "", ""},
      {"path that did not decode", "korvi-app://main/a%00b", std::nullopt, 404, "", ""},
      {"another host", "korvi-app://mainx/index.html", "/index.html", 404, "", ""},
      {"another scheme", "https://main/index.html", "/index.html", 404, "", ""},
      {"no address", "", "/index.html", 404, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto response = answer_scheme_request(c.uri, c.decoded_path, site_, provider_.get());
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.body, c.body);
    // For "text/javascript; charset=utf-8" the MIME field must equal "text/javascript"; for
    // "image/png" find returns npos and substr keeps the whole type.
    if (c.status == 200) {
      EXPECT_EQ(response.reason, "OK");
      // The web view's own field takes the bare type; the header keeps the parameters.
      EXPECT_EQ(response.mime_type, c.content_type.substr(0, c.content_type.find(';')));
      // The header list is compared in order, so reordering or adding a header fails these cases.
      const std::vector<ResponseHeader> expected{{"Content-Type", std::string(c.content_type)},
                                                 {"Cache-Control", "no-cache"},
                                                 {"X-Content-Type-Options", "nosniff"}};
      // ASSERT_EQ returns from the whole test, skipping the remaining cases, instead of letting
      // the loop below index past the end.
      ASSERT_EQ(response.headers.size(), expected.size());
      for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(response.headers[i].name, expected[i].name);
        EXPECT_EQ(response.headers[i].value, expected[i].value);
      }
    } else {
      EXPECT_EQ(response.reason, "Not Found");
      EXPECT_EQ(response.mime_type, "text/plain");
      EXPECT_TRUE(response.headers.empty());
    }
  }
}

// A null provider is accepted and yields 404 even for the start page.
TEST_F(SchemeResponseTest, WithoutAProviderNothingIsFound) {
  const auto response =
      answer_scheme_request("korvi-app://main/index.html", "/index.html", site_, nullptr);
  EXPECT_EQ(response.status, 404);
}

}  // namespace
}  // namespace korvi
