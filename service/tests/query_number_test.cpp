// Paging numbers in query strings: whole numbers exactly as written, within the list's range.
#include <gtest/gtest.h>

#include <optional>

#include "http/query.hpp"

namespace korvi::service {
namespace {

TEST(QueryNumber, TakesOnlyWholeNumbersInRange) {
  struct Case {
    const char* text = nullptr;  ///< Null: the parameter is absent.
    std::optional<std::int64_t> want;
  };
  const Case cases[] = {
      {nullptr, 7},  // the fallback
      {"0", 0},
      {"100", 100},
      {"-0", 0},
      {"007", 7},
      {"101", std::nullopt},
      {"-1", std::nullopt},
      {"", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"1.5", std::nullopt},
      {"0x10", std::nullopt},
      {"5abc", std::nullopt},
      {"1e2", std::nullopt},
      {"1e309", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) {
    Request req;
    if (c.text != nullptr) req.query["limit"] = c.text;
    EXPECT_EQ(whole_number(req, "limit", 7, 0, 100), c.want) << (c.text ? c.text : "(absent)");
  }
}

}  // namespace
}  // namespace korvi::service
