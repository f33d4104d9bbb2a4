#pragma once

#include <string_view>

#include "db/sqlite.hpp"
#include "korvi/common/result.hpp"

namespace korvi::service::crew {

/// Takes an item (`kind` "bot" or "group") out of every department and every pin list, before
/// the item itself goes. Departments and pins hold several kinds of item, so they name them
/// without a foreign key. Runs inside a write.
Result<void> forget_item(db::Connection& c, std::string_view kind, std::string_view item_id);

}  // namespace korvi::service::crew
