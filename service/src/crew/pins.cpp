// Each person's pins at the top of a workspace's crew list, in their chosen order.
#include <algorithm>

#include "core/services.hpp"
#include "crew/access.hpp"
#include "crew/routes.hpp"
#include "db/query.hpp"
#include "http/body.hpp"

namespace korvi::service::crew {
namespace {

// A pinned item, named by kind and id; same() compares both fields, so one id under two kinds
// makes two distinct pins.
struct Pin {
  std::string kind, id;
};

// These are the three kinds the pins table's CHECK constraint accepts, and add() rejects any other
// kind before it touches the database.
bool known_kind(std::string_view kind) {
  return kind == "bot" || kind == "group" || kind == "department";
}

// Ties in position are broken by kind and then item_id, so the order stays stable. Because save()
// renumbers positions from 0 on every edit, ties do not arise from edits made here.
Result<std::vector<Pin>> pins_of(db::Connection& c, const std::string& org_id,
                                 const std::string& user_id) {
  return db::all(
      c,
      "SELECT kind, item_id FROM pins WHERE org_id = ?1 AND user_id = ?2 "
      "ORDER BY position, kind, item_id",
      [](const db::Statement& s) {
        return Pin{s.text(0), s.text(1)};
      },
      org_id, user_id);
}

Json pins_json(const std::vector<Pin>& pins) {
  Json out = Json::array();
  for (std::size_t i = 0; i < pins.size(); ++i) {
    // The position in the reply is the list index, not the stored column; after save() the two
    // match.
    out.push_back({{"kind", pins[i].kind}, {"id", pins[i].id}, {"position", i}});
  }
  return out;
}

// Stores `pins` as the caller's whole pin list, in this order.
Result<void> save(db::Connection& c, const std::string& org_id, const std::string& user_id,
                  const std::vector<Pin>& pins) {
  // Clearing and reinserting renumbers positions 0..n-1. Each edit leaves no repeated (kind, id),
  // which keeps the table's primary key satisfied. A failed statement returns its error, and
  // edit() answers it with internal() inside the write.
  auto cleared = db::run(c, "DELETE FROM pins WHERE org_id = ?1 AND user_id = ?2", org_id, user_id);
  if (!cleared) return cleared.error();
  for (std::size_t i = 0; i < pins.size(); ++i) {
    auto added = db::run(c,
                         "INSERT INTO pins (org_id, user_id, kind, item_id, position) VALUES "
                         "(?1, ?2, ?3, ?4, ?5)",
                         org_id, user_id, pins[i].kind, pins[i].id, static_cast<std::int64_t>(i));
    if (!added) return added.error();
  }
  return {};
}

// Whether a bot or department of `org_id` has this id; groups are checked by their own area.
Result<bool> target_exists(db::Connection& c, const std::string& org_id, const Pin& p) {
  // Groups pass without any lookup here.
  if (p.kind == "group") return true;
  // Any kind other than "bot" falls to departments; add() calls this only after known_kind().
  const auto* sql = p.kind == "bot"
                        ? "SELECT COUNT(*) FROM agents WHERE id = ?1 AND org_id = ?2"
                        : "SELECT COUNT(*) FROM departments WHERE id = ?1 AND org_id = ?2";
  auto n = db::scalar(c, sql, p.id, org_id);
  if (!n) return n.error();
  return *n > 0;
}

// Runs `change` on the caller's pins of `org_id` in one transaction and answers the new list.
template <typename Change>
Reply edit(Ctx& ctx, const std::string& org_id, Change change) {
  // Reading the role, reading the pins, changing them and saving all happen in one write under the
  // write lock, so two edits by the same person cannot interleave. When change returns a reply,
  // nothing is saved and that reply is sent.
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    std::string role;
    if (auto refused = load_role(ctx, c, org_id, role)) return std::move(*refused);
    auto pins = pins_of(c, org_id, ctx.user().user_id);
    if (!pins) return internal(pins.error());
    if (auto refused = change(c, *pins)) return std::move(*refused);
    auto saved = save(c, org_id, ctx.user().user_id, *pins);
    if (!saved) return internal(saved.error());
    return ok(pins_json(*pins));
  }));
  // The notice goes out only for an edit that settled with status 200; a refused or failed edit
  // sends none.
  if (reply.status == 200) announce(ctx, org_id, "pins_changed");
  return reply;
}

Reply list(Ctx& ctx) {
  // Reading needs no transaction; it uses the calling thread's connection.
  const auto org_id = org_query(ctx);
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  std::string role;
  if (auto refused = load_role(ctx, **conn, org_id, role)) return std::move(*refused);
  auto pins = pins_of(**conn, org_id, ctx.user().user_id);
  if (!pins) return internal(pins.error());
  return ok(pins_json(*pins));
}

bool same(const Pin& a, const Pin& b) {
  return a.kind == b.kind && a.id == b.id;
}

Reply add(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto org_id = in.text("org_id");
  Pin pin{in.text("kind"), in.text("id")};
  if (in.failed()) return in.problem();
  // The body is checked before any database work; an empty id is refused along with an unknown
  // kind.
  if (!known_kind(pin.kind) || pin.id.empty()) return bad_body("kind and id name what to pin");
  return edit(ctx, org_id, [&](db::Connection& c, std::vector<Pin>& pins) -> std::optional<Reply> {
    auto exists = target_exists(c, org_id, pin);
    if (!exists) return internal(exists.error());
    if (!*exists) {
      return pin.kind == "bot" ? bot_not_found()
                               : not_found("This department isn't there anymore.");
    }
    // Pinning an item already pinned leaves the list as it is but still saves, answers 200 and
    // announces. A new pin goes to the end.
    if (std::ranges::none_of(pins, [&](const Pin& p) { return same(p, pin); })) {
      pins.push_back(pin);
    }
    return std::nullopt;
  });
}

Reply reorder(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto org_id = in.text("org_id");
  const auto& items = in.raw("items");
  if (in.failed()) return in.problem();
  if (!items.is_array()) return bad_body("items must be a list");
  std::vector<Pin> order;
  for (const auto& item : items) {
    // value() with a Json() default yields null for a missing key, so a missing kind or id fails
    // is_string() and is refused here.
    if (!item.is_object() || !item.value("kind", Json()).is_string() ||
        !item.value("id", Json()).is_string()) {
      return bad_body("each item needs kind and id");
    }
    order.push_back(Pin{item["kind"].get<std::string>(), item["id"].get<std::string>()});
  }
  return edit(ctx, org_id, [&](db::Connection&, std::vector<Pin>& pins) -> std::optional<Reply> {
    // Pins named in the new order come first in that order; any the caller did not name keep
    // their relative order after them.
    std::vector<Pin> next;
    // Example: pins [A,B,C] and order [C,X,C,A] give C, then skip X (not pinned), skip the second
    // C (repeated), then A, giving [C,A]; B is appended, giving [C,A,B].
    for (const auto& p : order) {
      const bool pinned = std::ranges::any_of(pins, [&](const Pin& q) { return same(p, q); });
      const bool repeated = std::ranges::any_of(next, [&](const Pin& q) { return same(p, q); });
      if (pinned && !repeated) next.push_back(p);
    }
    for (const auto& p : pins) {
      if (std::ranges::none_of(next, [&](const Pin& q) { return same(p, q); })) next.push_back(p);
    }
    pins = std::move(next);
    return std::nullopt;
  });
}

// Kind and id come from the path. Removing a pin that is not there is not an error: the unchanged
// list is saved and answered with 200.
Reply remove(Ctx& ctx) {
  const Pin pin{ctx.param("kind"), ctx.param("id")};
  return edit(ctx, org_query(ctx),
              [&](db::Connection&, std::vector<Pin>& pins) -> std::optional<Reply> {
                std::erase_if(pins, [&](const Pin& p) { return same(p, pin); });
                return std::nullopt;
              });
}

}  // namespace

std::vector<Route> pin_routes() {
  return {
      {Method::kGet, "/api/v1/pins", Access::kUser, list},
      {Method::kPost, "/api/v1/pins", Access::kUser, add},
      {Method::kPut, "/api/v1/pins", Access::kUser, reorder},
      {Method::kDelete, "/api/v1/pins/{kind}/{id}", Access::kUser, remove},
  };
}

}  // namespace korvi::service::crew
