/*
 * Table-driven tests for the two path helpers the asset providers rely on. safe_relative_path must
 * strip leading slashes and answer nullopt for any path that could leave the asset root or name a
 * reserved Windows file. content_type_for must pick a type from the last extension, ignoring case,
 * and add a UTF-8 charset to textual types.
 */
#include "lib/asset_path.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "lib/content_type.hpp"

namespace korvi {
namespace {

using namespace std::string_literals;

// One row of the path table. `name` labels a failing row in the output, and `expected` is nullopt
// where the path must be refused.
struct PathCase {
  std::string_view name;
  std::string input;
  std::optional<std::string> expected;
};

TEST(SafeRelativePath, AcceptsPlainNamesAndRefusesEverythingElse) {
  // The accepted rows show that only whole components of "." or ".." count as current or parent
  // folder, so dots and non-ASCII letters inside names pass. Device names are matched by their
  // exact stem whatever the case or extension, so console.js, lpt0 and com10 pass. The "%2e%2e"
  // row gives the path already decoded, as the provider receives it. The NUL row uses the s
  // literal so the zero byte stays inside the std::string.
  const PathCase cases[] = {
      {"start page", "/index.html", "index.html"},
      {"nested asset", "/assets/index-3f2a.js", "assets/index-3f2a.js"},
      {"no leading slash", "assets/a.css", "assets/a.css"},
      {"leading slashes all drop", "//etc/passwd", "etc/passwd"},
      {"dots inside a name", "/a/..b/c..d/.e", "a/..b/c..d/.e"},
      {"non-ASCII name", "/fonts/Lörä.woff2", "fonts/Lörä.woff2"},
      {"empty", "", std::nullopt},
      {"only slashes", "///", std::nullopt},
      {"parent", "/..", std::nullopt},
      {"parent first", "/../etc/passwd", std::nullopt},
      {"decoded %2e%2e", "/assets/../../secret", std::nullopt},
      {"parent in the middle", "/a/../b", std::nullopt},
      {"parent at the end", "/a/..", std::nullopt},
      {"current folder", "/a/./b", std::nullopt},
      {"current folder alone", "/.", std::nullopt},
      {"empty component", "/a//b", std::nullopt},
      {"trailing slash", "/assets/", std::nullopt},
      {"drive prefix", "/C:/x", std::nullopt},
      {"drive-relative", "C:x", std::nullopt},
      {"alternate data stream", "/index.html:secret", std::nullopt},
      {"network share", R"(\\server\x)", std::nullopt},
      {"backslash separator", "/a\\..\\b", std::nullopt},
      {"NUL", "/index.html\0.png"s, std::nullopt},
      {"newline", "/a\nb", std::nullopt},
      {"tab", "/a\tb", std::nullopt},
      {"DEL", "/a\x7f", std::nullopt},
      {"trailing dot", "/index.html.", std::nullopt},
      {"trailing space", "/assets /a.js", std::nullopt},
      {"device name", "/assets/con", std::nullopt},
      {"device name with extension", "/assets/NUL.js", std::nullopt},
      {"numbered device", "/com1.txt", std::nullopt},
      {"device-like but longer", "/assets/console.js", "assets/console.js"},
      {"numbered device-like but not a device", "/lpt0/com10", "lpt0/com10"},
  };
  // EXPECT rather than ASSERT, tagged with the row name, so one run reports every failing row.
  for (const auto& c : cases) {
    EXPECT_EQ(safe_relative_path(c.input), c.expected) << c.name;
  }
}

// Only text-like formats (HTML, script, CSS, JSON, SVG, plain text) carry "; charset=utf-8".
// Binary types and the octet-stream fallback for unknown or missing extensions go bare.
TEST(ContentType, ByExtensionWithCharsetForText) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/a.JS", "text/javascript; charset=utf-8"},
      {"/assets/worker.mjs", "text/javascript; charset=utf-8"},
      {"/assets/a.css", "text/css; charset=utf-8"},
      {"/manifest.json", "application/json; charset=utf-8"},
      {"/assets/a.js.map", "application/json; charset=utf-8"},
      {"/logo.svg", "image/svg+xml; charset=utf-8"},
      {"/robots.txt", "text/plain; charset=utf-8"},
      {"/a.png", "image/png"},
      {"/a.jpg", "image/jpeg"},
      {"/a.webp", "image/webp"},
      {"/favicon.ico", "image/x-icon"},
      {"/f.woff", "font/woff"},
      {"/f.woff2", "font/woff2"},
      {"/f.ttf", "font/ttf"},
      {"/shiki.wasm", "application/wasm"},
      {"/archive.tar.gz", "application/octet-stream"},
      {"/README", "application/octet-stream"},
      // The dot belongs to a folder, not to the file's name.
      {"/v1.2/LICENSE", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) {
    EXPECT_EQ(content_type_for(path), type) << path;
  }
}

}  // namespace
}  // namespace korvi
