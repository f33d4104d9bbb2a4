#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "http/message.hpp"

namespace korvi::service {

/// The query parameter `name` as written, or empty when it is absent.
std::string text_param(const Request& req, std::string_view name);

/// The query parameter `name` as a whole number within [`low`, `high`]: `fallback` when it is
/// absent, nothing when it is not entirely a number as written ("1.5", "0x10", "5abc", " 5",
/// "1e309" and "" are refused) or lies out of range. Lists read their paging numbers with it.
std::optional<std::int64_t> whole_number(const Request& req, std::string_view name,
                                         std::int64_t fallback, std::int64_t low,
                                         std::int64_t high);

}  // namespace korvi::service
