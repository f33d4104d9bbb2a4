/*
 * Deletes an item's department placements and then its pins, with no workspace filter, and stops
 * at the first failed delete; the enclosing write decides whether to commit or roll back.
 */
#include "crew/store.hpp"

#include "db/query.hpp"

namespace korvi::service::crew {

Result<void> forget_item(db::Connection& c, std::string_view kind, std::string_view item_id) {
  auto placed =
      db::run(c, "DELETE FROM department_items WHERE kind = ?1 AND item_id = ?2", kind, item_id);
  if (!placed) return placed.error();
  auto pinned = db::run(c, "DELETE FROM pins WHERE kind = ?1 AND item_id = ?2", kind, item_id);
  if (!pinned) return pinned.error();
  return {};
}

}  // namespace korvi::service::crew
