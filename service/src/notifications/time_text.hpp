#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvi::service::notifications {

/// Milliseconds since the epoch of an ISO 8601 UTC stamp as this service writes them
/// ("2025-03-01T09:30:00.000Z", milliseconds optional); nothing for anything else.
std::optional<std::int64_t> parse_iso_ms(std::string_view text);

}  // namespace korvi::service::notifications
