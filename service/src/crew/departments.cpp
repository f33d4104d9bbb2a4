// Departments: sections of the crew list that everyone in a workspace sees.
#include "core/crypto.hpp"
#include "core/services.hpp"
#include "core/time.hpp"
#include "crew/access.hpp"
#include "crew/routes.hpp"
#include "db/query.hpp"
#include "http/body.hpp"

namespace korvi::service::crew {
namespace {

// Department names are limited to 60 UTF-16 code units.
constexpr std::size_t kMaxName = 60;

// Only these two roles may create, rename, delete or fill departments; every active member may
// list them.
bool may_manage(std::string_view role) {
  return role == "OWNER" || role == "ADMIN";
}

// position orders the list, and new departments go after the last one.
struct Department {
  std::string id, org_id, name;
  std::int64_t position = 0;
};

// Column order must match the SELECT lists: id, org_id, name, position.
Department read_department(const db::Statement& s) {
  return {s.text(0), s.text(1), s.text(2), s.integer(3)};
}

// Builds the department's JSON with a second query for its items, ordered by when they were added.
// Rows whose kind is "bot" go to bot_ids, and every other kind goes to group_ids.
Result<Json> department_json(db::Connection& c, const Department& d) {
  auto items = db::all(
      c,
      "SELECT kind, item_id FROM department_items WHERE department_id = ?1 "
      "ORDER BY added_at, item_id",
      [](const db::Statement& s) {
        return std::pair{s.text(0), s.text(1)};
      },
      d.id);
  if (!items) return items.error();
  Json bots = Json::array();
  Json groups = Json::array();
  for (const auto& [kind, id] : *items) (kind == "bot" ? bots : groups).push_back(id);
  return Json{{"id", d.id},
              {"name", d.name},
              {"position", d.position},
              {"bot_ids", bots},
              {"group_ids", groups}};
}

Result<std::optional<Department>> find_department(db::Connection& c, std::string_view id) {
  return db::one(c, "SELECT id, org_id, name, position FROM departments WHERE id = ?1",
                 read_department, id);
}

// Loads the department of the path and checks that the caller may manage its workspace.
std::optional<Reply> load_managed(Ctx& ctx, db::Connection& c, Department& out) {
  // A department in a workspace where the caller is not an active member gets the same 404 as a
  // missing one, whatever refusal load_role returned, so its existence is not revealed.
  auto found = find_department(c, ctx.param("department"));
  if (!found) return internal(found.error());
  if (!*found) return not_found("This department isn't there anymore.");
  std::string role;
  if (auto refused = load_role(ctx, c, (*found)->org_id, role)) {
    return not_found("This department isn't there anymore.");
  }
  // Members who may see the department but not manage it get 403 instead.
  if (!may_manage(role)) return forbidden("Only owners and admins can manage departments.");
  out = std::move(**found);
  return std::nullopt;
}

// Refuses a malformed body first, then a name that is blank after trimming or longer than
// kMaxName.
std::optional<Reply> read_name(BodyReader& in, std::string& out) {
  auto raw = in.text("name");
  if (in.failed()) return in.problem();
  auto name = bounded_text(raw, kMaxName);
  if (!name)
    return fail(400, "INVALID_REQUEST", "Give the department a name of at most 60 characters.");
  out = std::move(*name);
  return std::nullopt;
}

// Returns the department's current JSON; create passes 201.
Reply reply_with(db::Connection& c, const Department& d, unsigned status = 200) {
  auto json = department_json(c, d);
  if (!json) return internal(json.error());
  return ok(*json, status);
}

Reply list(Ctx& ctx) {
  const auto org_id = org_query(ctx);
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  std::string role;
  if (auto refused = load_role(ctx, **conn, org_id, role)) return std::move(*refused);
  // Sorted by position, then by name and id, so equal positions still list in a stable order.
  auto rows = db::all(**conn,
                      "SELECT id, org_id, name, position FROM departments WHERE org_id = ?1 "
                      "ORDER BY position, name, id",
                      read_department, org_id);
  if (!rows) return internal(rows.error());
  Json out = Json::array();
  for (const auto& d : *rows) {
    // One item query runs per department, and any failure aborts the whole list with an internal
    // error.
    auto json = department_json(**conn, d);
    if (!json) return internal(json.error());
    out.push_back(std::move(*json));
  }
  // can_manage reports may_manage for the caller's role.
  return ok({{"departments", out}, {"can_manage", may_manage(role)}});
}

// org_id and name are read before the transaction, but only the name is validated there; org_id is
// checked by load_role inside.
Reply create(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto org_id = in.text("org_id");
  std::string name;
  if (auto refused = read_name(in, name)) return std::move(*refused);
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    std::string role;
    if (auto refused = load_role(ctx, c, org_id, role)) return std::move(*refused);
    if (!may_manage(role)) return forbidden("Only owners and admins can manage departments.");
    // The next position is one past the highest. With positions 0, 1 and 4 it is 5; with no
    // departments MAX is NULL, so COALESCE gives 0.
    auto next = db::scalar(
        c, "SELECT COALESCE(MAX(position) + 1, 0) FROM departments WHERE org_id = ?1", org_id);
    if (!next) return internal(next.error());
    Department d{new_id(), org_id, name, *next};
    auto added = db::run(c,
                         "INSERT INTO departments (id, org_id, name, position, created_at) "
                         "VALUES (?1, ?2, ?3, ?4, ?5)",
                         d.id, d.org_id, d.name, d.position, now_ms());
    if (!added) return internal(added.error());
    return reply_with(c, d, 201);
  }));
  if (reply.status == 201) announce(ctx, org_id, "departments_changed");
  return reply;
}

// Only the name can change; the position stays as stored.
Reply rename(Ctx& ctx) {
  BodyReader in(ctx.req);
  std::string name;
  if (auto refused = read_name(in, name)) return std::move(*refused);
  std::string org_id;
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    Department d;
    if (auto refused = load_managed(ctx, c, d)) return std::move(*refused);
    d.name = name;
    // ?1 binds the id and ?2 the new name, matching the argument order.
    auto saved = db::run(c, "UPDATE departments SET name = ?2 WHERE id = ?1", d.id, d.name);
    if (!saved) return internal(saved.error());
    org_id = d.org_id;
    return reply_with(c, d);
  }));
  if (reply.status == 200) announce(ctx, org_id, "departments_changed");
  return reply;
}

Reply remove(Ctx& ctx) {
  std::string org_id;
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    Department d;
    if (auto refused = load_managed(ctx, c, d)) return std::move(*refused);
    // Pins that point at this department are deleted before the department row, so no pin is left
    // naming it.
    auto unpinned = db::run(c, "DELETE FROM pins WHERE kind = 'department' AND item_id = ?1", d.id);
    if (!unpinned) return internal(unpinned.error());
    auto gone = db::run(c, "DELETE FROM departments WHERE id = ?1", d.id);
    if (!gone) return internal(gone.error());
    org_id = d.org_id;
    return ok({{"id", d.id}, {"removed", true}});
  }));
  // Both the department list and the pins changed, so both events go out.
  if (reply.status == 200) {
    announce(ctx, org_id, "departments_changed");
    announce(ctx, org_id, "pins_changed");
  }
  return reply;
}

// Puts a bot or group into the department of the path (taking it out of any other), or takes
// it out when `place` is false.
Reply move(Ctx& ctx, std::string_view kind, bool place) {
  // Only bots are looked up and must belong to the department's workspace; a group id is stored as
  // given.
  std::string org_id;
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    Department d;
    if (auto refused = load_managed(ctx, c, d)) return std::move(*refused);
    const auto& item = ctx.param("item");
    if (kind == "bot") {
      auto bot = agents::find_agent(c, item);
      if (!bot) return internal(bot.error());
      if (!*bot || (*bot)->org_id != d.org_id) return bot_not_found();
    }
    // Placing is an upsert on (org_id, kind, item_id), so an item sits in at most one department
    // of a workspace. Placing bot B in D2 while it is in D1 moves it and resets added_at. Removing
    // matches this department only, so taking B out of a department it is not in deletes nothing
    // and still answers 200.
    auto done = place ? db::run(c,
                                "INSERT INTO department_items (department_id, org_id, kind, "
                                "item_id, added_at) VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT "
                                "(org_id, kind, item_id) DO UPDATE SET department_id = ?1, "
                                "added_at = ?5",
                                d.id, d.org_id, kind, item, now_ms())
                      : db::run(c,
                                "DELETE FROM department_items WHERE department_id = ?1 AND "
                                "kind = ?2 AND item_id = ?3",
                                d.id, kind, item);
    if (!done) return internal(done.error());
    org_id = d.org_id;
    // The reply is the department's full JSON after the change.
    return reply_with(c, d);
  }));
  if (reply.status == 200) announce(ctx, org_id, "departments_changed");
  return reply;
}

// Thin wrappers that bind the kind and the direction for each route.
Reply place_bot(Ctx& ctx) {
  return move(ctx, "bot", true);
}
Reply unplace_bot(Ctx& ctx) {
  return move(ctx, "bot", false);
}
Reply place_group(Ctx& ctx) {
  return move(ctx, "group", true);
}
Reply unplace_group(Ctx& ctx) {
  return move(ctx, "group", false);
}

}  // namespace

// {department} and {item} are the path parameters read by load_managed and move.
std::vector<Route> department_routes() {
  return {
      {Method::kGet, "/api/v1/departments", Access::kUser, list},
      {Method::kPost, "/api/v1/departments", Access::kUser, create},
      {Method::kPatch, "/api/v1/departments/{department}", Access::kUser, rename},
      {Method::kDelete, "/api/v1/departments/{department}", Access::kUser, remove},
      {Method::kPut, "/api/v1/departments/{department}/bots/{item}", Access::kUser, place_bot},
      {Method::kDelete, "/api/v1/departments/{department}/bots/{item}", Access::kUser, unplace_bot},
      {Method::kPut, "/api/v1/departments/{department}/groups/{item}", Access::kUser, place_group},
      {Method::kDelete, "/api/v1/departments/{department}/groups/{item}", Access::kUser,
       unplace_group},
  };
}

}  // namespace korvi::service::crew
