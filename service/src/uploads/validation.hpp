#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "http/reply.hpp"

namespace korvi::service::uploads {

/// The refusal for a new file's name, media type or size, or nothing when they are acceptable.
/// Names are only ever shown, never used in a path, but control characters, path separators and
/// overlong names are refused so no later use can trip on them.
std::optional<Reply> check_new_file(std::string_view name, std::string_view mime,
                                    std::int64_t size);

}  // namespace korvi::service::uploads
