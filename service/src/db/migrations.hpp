#pragma once

#include <string_view>
#include <vector>

namespace korvi::service::db {

/// The schema's steps in order; step i brings the file from user_version i to i + 1. Steps are
/// only ever appended, never edited, once released.
const std::vector<std::string_view>& migrations();

}  // namespace korvi::service::db
