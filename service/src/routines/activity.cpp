/*
 * Stores and reads back a routine's conversation messages in the routine_messages table. Each
 * message's `extra` object is written as JSON text beside its fixed columns. On reading, its keys
 * are spread back over the message, so a stored message comes out as its fixed fields plus
 * whatever extra held.
 */
#include "routines/activity.hpp"

#include "core/time.hpp"
#include "db/query.hpp"

namespace korvi::service::routines {

Result<void> add_activity(db::Connection& c, const ActivityMessage& m) {
  auto added = db::run(c,
                       "INSERT INTO routine_messages (id, routine_id, turn_id, sender_type, "
                       "content, extra, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                       m.id, m.routine_id, m.turn_id, m.sender_type, m.content, m.extra.dump(),
                       m.created_at);
  if (!added) return added.error();
  return {};
}

Result<Json> activity_of(db::Connection& c, std::string_view routine_id) {
  // The inner query takes the newest kActivityLimit rows by seq, descending, and the outer one
  // sorts them ascending; with 250 stored messages the last 200 come back, oldest first.
  auto rows = db::all(
      c,
      "SELECT id, turn_id, sender_type, content, extra, created_at FROM (SELECT * FROM "
      "routine_messages WHERE routine_id = ?1 ORDER BY seq DESC LIMIT ?2) ORDER BY seq",
      [](const db::Statement& s) {
        Json m = {{"id", s.text(0)},
                  {"turn_id", s.text(1)},
                  {"sender_type", s.text(2)},
                  {"content", s.text(3)},
                  {"created_at", iso_time(s.integer(5))}};
        // Parsing without exceptions: text that is not valid JSON yields a non-object value, so a
        // bad extra column only loses its extra keys.
        auto extra = Json::parse(s.text(4), nullptr, false);
        if (extra.is_object()) {
          // Keys of extra overwrite fixed fields of the same name.
          for (auto& [key, value] : extra.items()) m[key] = value;
        }
        return m;
      },
      routine_id, kActivityLimit);
  if (!rows) return rows.error();
  return Json(std::move(*rows));
}

}  // namespace korvi::service::routines
