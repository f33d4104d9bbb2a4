#pragma once

#include <string_view>

#include "db/sqlite.hpp"
#include "korvi/common/result.hpp"

namespace korvi::service::crew {

/// Whether a bot may use a scope without asking: `scope_type` is "MCP_SERVER" (a whole app, by
/// its key) or "TOOL" (one tool, by its name).
Result<bool> allowed_without_asking(db::Connection& c, std::string_view agent_id,
                                    std::string_view scope_type, std::string_view scope_key);

/// Lets a bot use a scope without asking from now on; granting it twice keeps one grant. Runs
/// inside a write.
Result<void> allow_without_asking(db::Connection& c, std::string_view agent_id,
                                  std::string_view scope_type, std::string_view scope_key);

}  // namespace korvi::service::crew
