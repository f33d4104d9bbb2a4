#pragma once

#include "db/sqlite.hpp"
#include "http/reply.hpp"

namespace korvi::service::marketplace {

/// Adds a bot record's marketplace fields to `bot` (which holds its `id`): the template it was
/// hired from with the version it runs, whether that template has a newer version, the template's
/// category, and the template the bot was published as.
Result<void> add_bot_fields(db::Connection& c, Json& bot);

}  // namespace korvi::service::marketplace
