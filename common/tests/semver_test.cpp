#include "korvi/common/semver.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace korvi {
namespace {

Semver v(const char* text) {
  auto parsed = parse_semver(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? *parsed : Semver{};
}

TEST(Semver, PrecedenceFollowsTheStandardChain) {
  // Each entry sorts strictly before the next one.
  const std::vector<const char*> chain = {
      "0.9.9",      "0.12.0",       "0.13.0-0",      "0.13.0-rc.1",
      "0.13.0",     "1.0.0-alpha",  "1.0.0-alpha.1", "1.0.0-alpha.beta",
      "1.0.0-beta", "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",
      "1.0.0",      "1.0.0+a",      "1.0.0+a.1",     "1.0.0+b",
      "1.0.1",      "1.1.0",        "2.0.0",         "10.0.0"};
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
    EXPECT_LT(v(chain[i]), v(chain[i + 1])) << chain[i] << " < " << chain[i + 1];
    EXPECT_GT(v(chain[i + 1]), v(chain[i])) << chain[i + 1] << " > " << chain[i];
  }
  EXPECT_EQ(v("1.2.3-rc.1+x"), v("1.2.3-rc.1+x"));
  // Numeric identifiers beyond 64 bits still compare by value.
  EXPECT_LT(v("1.0.0-99999999999999999999"), v("1.0.0-100000000000000000000"));
}

TEST(Semver, RoundTripsValidTexts) {
  for (const char* text :
       {"0.0.0", "1.0.0-0.3.7", "1.0.0-x.7.z.92", "1.0.0+20130313144700",
        "1.0.0-beta+exp.sha.5114f85", "1.0.0+001", "1.0.0-x-y-z.--", "18446744073709551615.0.0"}) {
    auto parsed = parse_semver(text);
    ASSERT_TRUE(parsed.ok()) << text;
    EXPECT_EQ(parsed->to_string(), text);
  }
  auto parsed = parse_semver("3.14.159-rc.2+b.7");
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed->major, 3u);
  EXPECT_EQ(parsed->minor, 14u);
  EXPECT_EQ(parsed->patch, 159u);
  EXPECT_EQ(parsed->pre_release, (std::vector<std::string>{"rc", "2"}));
  EXPECT_EQ(parsed->build, (std::vector<std::string>{"b", "7"}));
}

TEST(Semver, RefusesInvalidTexts) {
  for (const char* text :
       {"",         "v1.0.0", "0.13.00",    "01.0.0",     "1.00.0",
        "1.0",      "1",      "1.0.0.0",    "1..0",       "1.0.0-",
        "1.0.0-01", "1.0.0+", "1.0.0-a..b", "1.0.0+a..b", " 1.0.0",
        "1.0.0 ",   "1.a.0",  "-1.0.0",     "1.0.0-a_b",  "18446744073709551616.0.0",
        "1.0.0-é"}) {
    auto parsed = parse_semver(text);
    EXPECT_FALSE(parsed.ok()) << '"' << text << "\" parsed";
    if (!parsed.ok()) {
      EXPECT_EQ(parsed.error().message, std::string("Not a semantic version: ") + text);
    }
  }
}

}  // namespace
}  // namespace korvi
