/*
 * Checks base64_encode and base64_decode in both directions on standard vectors. Decoding must
 * refuse missing or misplaced padding, whitespace, foreign characters and the URL-safe alphabet,
 * each with the same message.
 */
#include "korvi/common/base64.hpp"

#include <gtest/gtest.h>

namespace korvi {
namespace {

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  // The last case is built with an explicit length so its leading NUL survives; it also covers '+'
  // and '/'.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {std::string("\0\xff\xfe", 3), "AP/+"}};
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(base64_encode(bytes), text);
    auto decoded = base64_decode(text);
    ASSERT_TRUE(decoded.ok()) << text;
    EXPECT_EQ(*decoded, bytes);
  }
}

TEST(Base64, RefusesAnythingButPaddedStandardBase64) {
  for (const char* text : {"Zg", "Zg=", "Zm9v!", " Zm9v", "Zm9v\n", "Zm9", "AP_-", "Zg==Zg=="}) {
    auto decoded = base64_decode(text);
    EXPECT_FALSE(decoded.ok()) << '"' << text << '"';
    if (!decoded.ok()) {
      EXPECT_EQ(decoded.error().message, "Not valid base64");
    }
  }
}

}  // namespace
}  // namespace korvi
