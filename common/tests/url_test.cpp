#include "korvi/common/url.hpp"

#include <gtest/gtest.h>

namespace korvi {
namespace {

struct HrefCase {
  const char* input;
  const char* href;  // nullptr: the parse must fail.
};

class UrlHrefTest : public ::testing::TestWithParam<HrefCase> {};

TEST_P(UrlHrefTest, NormalisesOrRefuses) {
  const auto& c = GetParam();
  auto url = parse_url(c.input);
  if (c.href == nullptr) {
    EXPECT_FALSE(url.ok()) << c.input << " parsed as " << url->href();
  } else {
    ASSERT_TRUE(url.ok()) << c.input << ": " << url.error().message;
    EXPECT_EQ(url->href(), c.href) << c.input;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, UrlHrefTest,
    ::testing::Values(
        // Scheme and host are lower-cased; an empty path becomes "/".
        HrefCase{"HTTPS://Example.COM", "https://example.com/"},
        HrefCase{"https://example.com/a b?q=1 2#f g", "https://example.com/a%20b?q=1%202#f%20g"},
        HrefCase{"http://x/?a='b'\"", "http://x/?a=%27b%27%22"},
        HrefCase{"http://x/\xC3\xA9", "http://x/%C3%A9"},
        HrefCase{"http://x/a%20b", "http://x/a%20b"},
        // Ports: default ports vanish, the range is checked, an empty port is none.
        HrefCase{"http://example.com:80/x", "http://example.com/x"},
        HrefCase{"https://example.com:443", "https://example.com/"},
        HrefCase{"http://example.com:443", "http://example.com:443/"},
        HrefCase{"http://example.com:65535", "http://example.com:65535/"},
        HrefCase{"http://example.com:", "http://example.com/"},
        HrefCase{"http://example.com:65536", nullptr}, HrefCase{"http://example.com:8a", nullptr},
        HrefCase{"http://example.com:-1", nullptr},
        // Userinfo: the last '@' ends it; its text is encoded.
        HrefCase{"http://user:pa ss@example.com/", "http://user:pa%20ss@example.com/"},
        HrefCase{"http://a@b@example.com/", "http://a%40b@example.com/"},
        HrefCase{"http://localhost@evil.com/", "http://localhost@evil.com/"},
        // Backslashes and missing slashes of special schemes, as browsers read them.
        HrefCase{"http:example.com", "http://example.com/"},
        HrefCase{"http:\\\\example.com\\a\\b", "http://example.com/a/b"},
        HrefCase{"http://localhost\\@evil.com/", "http://localhost/@evil.com/"},
        // Hosts that are not hosts.
        HrefCase{"http://", nullptr}, HrefCase{"https:///", nullptr},
        HrefCase{"http://:80/", nullptr}, HrefCase{"http://user@/", nullptr},
        HrefCase{"http://exa mple.com/", nullptr}, HrefCase{"http://a<b/", nullptr},
        HrefCase{"http://a>b/", nullptr}, HrefCase{"http://a^b/", nullptr},
        HrefCase{"http://a|b/", nullptr}, HrefCase{"http://a%62c/", nullptr},
        HrefCase{"http://a\x01"
                 "b/",
                 nullptr},
        HrefCase{"http://ex#frag", "http://ex/#frag"},
        // IPv4 in its legacy forms, and domains that only look like addresses.
        HrefCase{"http://0x7f.1/", "http://127.0.0.1/"},
        HrefCase{"http://2130706433/", "http://127.0.0.1/"},
        HrefCase{"http://0177.0.0.1/", "http://127.0.0.1/"},
        HrefCase{"http://127.0.0.1./", "http://127.0.0.1/"}, HrefCase{"http://1.2.3.4.5/", nullptr},
        HrefCase{"http://256.1.1.1/", nullptr}, HrefCase{"http://1.2.3.256/", nullptr},
        HrefCase{"http://example.1/", nullptr},
        HrefCase{"http://127.0.0.1.nip.io/", "http://127.0.0.1.nip.io/"},
        // IPv6: compressed, lower-case, embedded IPv4 written as hex.
        HrefCase{"http://[::1]:8080/", "http://[::1]:8080/"},
        HrefCase{"http://[0:0:0:0:0:0:0:1]/", "http://[::1]/"},
        HrefCase{"http://[::FFFF:127.0.0.1]/", "http://[::ffff:7f00:1]/"},
        HrefCase{"http://[1:0:0:2::3:0]/", "http://[1::2:0:0:3:0]/"},
        HrefCase{"http://[1:2:3:4:5:6:7:8]/", "http://[1:2:3:4:5:6:7:8]/"},
        HrefCase{"http://[::1/", nullptr}, HrefCase{"http://[g::1]/", nullptr},
        HrefCase{"http://[1:2:3:4:5:6:7:8:9]/", nullptr}, HrefCase{"http://[::1.2.3]/", nullptr},
        // Dot segments, also percent-encoded.
        HrefCase{"http://x/a/./b/../c", "http://x/a/c"},
        HrefCase{"http://x/a/%2e%2E/b", "http://x/b"}, HrefCase{"http://x/../../a", "http://x/a"},
        HrefCase{"http://x/a/..", "http://x/"}, HrefCase{"http://x/a/.", "http://x/a/"},
        // Tabs and newlines inside vanish; blanks at the ends are the caller's to trim.
        HrefCase{"ht\ttp://exa\nmple.com/\r", "http://example.com/"},
        HrefCase{" http://x/", nullptr}, HrefCase{"http://x/ ", "http://x/%20"},
        // Other schemes keep their opaque path.
        HrefCase{"mailto:a@b.c", "mailto:a@b.c"}, HrefCase{"mailto:", "mailto:"},
        HrefCase{"MailTo:A@B.c?subject=hi there", "mailto:A@B.c?subject=hi%20there"},
        HrefCase{"javascript:alert(1)", "javascript:alert(1)"},
        HrefCase{"data:text/plain,hi there", "data:text/plain,hi there"},
        HrefCase{"foo://Host/p q", "foo://Host/p%20q"}, HrefCase{"foo:/a/b", "foo:/a/b"},
        // file URLs may have an empty host; "localhost" is the same as none.
        HrefCase{"file:///etc/passwd", "file:///etc/passwd"},
        HrefCase{"file://localhost/etc", "file:///etc"}, HrefCase{"FILE:/x", "file:///x"},
        HrefCase{"file://host:1/x", nullptr},
        // Not absolute URLs at all.
        HrefCase{"example.com", nullptr}, HrefCase{"1http://x", nullptr}, HrefCase{"", nullptr},
        HrefCase{"://x", nullptr}));

TEST(Url, ExposesTheParts) {
  auto url = parse_url("https://me:secret@API.example.com:8443/v1/x?y=1#top");
  ASSERT_TRUE(url.ok());
  EXPECT_EQ(url->scheme, "https");
  EXPECT_EQ(url->username, "me");
  EXPECT_EQ(url->password, "secret");
  EXPECT_EQ(url->host, "api.example.com");
  EXPECT_EQ(url->port, 8443);
  EXPECT_EQ(url->path, "/v1/x");
  EXPECT_EQ(url->query, "y=1");
  EXPECT_EQ(url->fragment, "top");
  EXPECT_TRUE(url->has_credentials());
  EXPECT_EQ(url->origin(), "https://api.example.com:8443");

  auto mail = parse_url("mailto:a@b.c");
  ASSERT_TRUE(mail.ok());
  EXPECT_TRUE(mail->opaque_path);
  EXPECT_FALSE(mail->host.has_value());
  EXPECT_FALSE(mail->is_special());
}

TEST(Url, EmptyQueryAndFragmentStayDistinctFromNone) {
  auto url = parse_url("http://x/p?#");
  ASSERT_TRUE(url.ok());
  EXPECT_EQ(url->query, "");
  EXPECT_EQ(url->fragment, "");
  EXPECT_EQ(url->href(), "http://x/p?#");
}

}  // namespace
}  // namespace korvi
