/*
 * Checks which destinations the HTTP facility may reach. parse_http_allowlist reads a
 * comma-separated host setting. check_http_destination accepts loopback over http or https on any
 * port, and listed hosts only over https on the default port. The table compares each refusal with
 * its exact message, which names the normalised scheme and host. The last test checks the
 * normalised URL that is handed back.
 */
#include "lib/http_allowlist.hpp"

#include <gtest/gtest.h>

namespace korvi {
namespace {

// One table row: a URL and the exact refusal text expected for it.
struct DestinationCase {
  const char* url;
  const char* error;  // nullptr: allowed.
};

class HttpAllowListTest : public ::testing::TestWithParam<DestinationCase> {
 protected:
  // Every row is checked against the same two listed hosts.
  const HttpAllowList allowed = parse_http_allowlist("api.korvi.app,computer.korvi.app");
};

// A null error means the URL must pass. Otherwise the message must match exactly, and ASSERT_FALSE
// stops the row before error() is read on a passing result.
TEST_P(HttpAllowListTest, DecidesByExactSchemeHostAndPort) {
  const auto& c = GetParam();
  auto checked = check_http_destination(c.url, allowed);
  if (c.error == nullptr) {
    EXPECT_TRUE(checked.ok()) << c.url << ": " << checked.error().message;
  } else {
    ASSERT_FALSE(checked.ok()) << c.url << " allowed";
    EXPECT_EQ(checked.error().message, c.error);
  }
}

// Matching is on the parsed host, not on text. A loopback name inside a longer host, a trailing
// dot, an IPv4-mapped IPv6 address, a host named only in the path, and plain http to a listed host
// are all refused. Any user name or password is refused even toward loopback. Without // the part
// before the colon counts as the scheme, so localhost:8080 is refused as scheme localhost:.
INSTANTIATE_TEST_SUITE_P(
    Table, HttpAllowListTest,
    ::testing::Values(
        // The local machine, by its loopback name or address, any port, either scheme.
        DestinationCase{"http://localhost/", nullptr},
        DestinationCase{"http://localhost:8080/api/v1/me", nullptr},
        DestinationCase{"HTTP://LOCALHOST:5", nullptr},
        DestinationCase{"http://127.0.0.1:1/", nullptr},
        DestinationCase{"http://[::1]:3000/", nullptr},
        DestinationCase{"https://localhost:8443/", nullptr},
        DestinationCase{"https://127.0.0.1/", nullptr},
        DestinationCase{"http://0x7f.0.0.1/", nullptr},            // Really 127.0.0.1.
        DestinationCase{"http://localhost\\@evil.com/", nullptr},  // Path "/@evil.com".
        // The service's hosts over https on the default port.
        DestinationCase{"https://api.korvi.app/api/v1/me", nullptr},
        DestinationCase{"https://API.Korvi.APP/x", nullptr},
        DestinationCase{"https://api.korvi.app:443/", nullptr},
        DestinationCase{"https://computer.korvi.app/ws", nullptr},
        // Lookalikes and everything else.
        DestinationCase{"http://localhost.evil.com/",
                        "The HTTP facility may not reach http://localhost.evil.com"},
        DestinationCase{"http://127.0.0.1.nip.io/",
                        "The HTTP facility may not reach http://127.0.0.1.nip.io"},
        DestinationCase{"http://evil.com/localhost",
                        "The HTTP facility may not reach http://evil.com"},
        DestinationCase{"http://localhost./", "The HTTP facility may not reach http://localhost."},
        DestinationCase{"https://api.korvi.app.evil.com/",
                        "The HTTP facility may not reach https://api.korvi.app.evil.com"},
        DestinationCase{"https://evilapi.korvi.app/",
                        "The HTTP facility may not reach https://evilapi.korvi.app"},
        DestinationCase{"https://api.korvi.app:8443/",
                        "The HTTP facility may not reach https://api.korvi.app:8443"},
        DestinationCase{"http://api.korvi.app/",
                        "The HTTP facility may not reach http://api.korvi.app"},
        DestinationCase{"http://[::ffff:127.0.0.1]/",
                        "The HTTP facility may not reach http://[::ffff:7f00:1]"},
        DestinationCase{"ws://localhost/", "The HTTP facility may not reach ws://localhost"},
        DestinationCase{"ftp://localhost/", "The HTTP facility may not reach ftp://localhost"},
        DestinationCase{"file:///etc/passwd", "The HTTP facility may not reach file:"},
        DestinationCase{"http://localhost@evil.com/",
                        "The HTTP facility does not send user names or passwords in URLs"},
        DestinationCase{"http://evil.com@localhost/",
                        "The HTTP facility does not send user names or passwords in URLs"},
        DestinationCase{"https://:x@api.korvi.app/",
                        "The HTTP facility does not send user names or passwords in URLs"},
        DestinationCase{"localhost:8080", "The HTTP facility may not reach localhost:"},
        DestinationCase{"/api/v1/me", "Not a valid URL: /api/v1/me"},
        DestinationCase{"http://", "Not a valid URL: http://"}));

TEST(HttpAllowList, ReadsTheCommaSeparatedSetting) {
  // Entries are trimmed and lowercased. Blank entries, including the one after the trailing comma,
  // are dropped.
  const auto list = parse_http_allowlist(" API.korvi.app, ,computer.korvi.app ,");
  EXPECT_EQ(list.https_hosts, (std::vector<std::string>{"api.korvi.app", "computer.korvi.app"}));
  // An empty setting lists no hosts.
  EXPECT_TRUE(parse_http_allowlist("").https_hosts.empty());
}

TEST(HttpAllowList, HandsBackTheNormalisedUrlToFetch) {
  // With no listed hosts loopback still passes. The scheme and host are lowercased and the space
  // in the path is percent-encoded.
  auto checked = check_http_destination("http://LOCALHOST:8080/a b?q=1", HttpAllowList{});
  ASSERT_TRUE(checked.ok());
  EXPECT_EQ(checked->href(), "http://localhost:8080/a%20b?q=1");
}

}  // namespace
}  // namespace korvi
