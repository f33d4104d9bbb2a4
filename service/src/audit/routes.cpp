// The audit log of a workspace: every tool use of every bot, what was asked and who answered.
#include "audit/routes.hpp"

#include "core/services.hpp"
#include "core/time.hpp"
#include "db/database.hpp"
#include "db/query.hpp"
#include "http/query.hpp"
#include "workspaces/store.hpp"

namespace korvi::service::audit {
namespace {

// Page size used when no limit is given; kMaxLimit is the largest one accepted.
constexpr std::int64_t kDefaultLimit = 50;
constexpr std::int64_t kMaxLimit = 200;

// Columns of an event; the person named is whoever answered, or else the one whose chat ran it.
constexpr std::string_view kSelect =
    "SELECT e.id, e.agent_id, a.name, e.decision, e.tool, e.tool_name, e.kind, e.scope_type, "
    "e.server, e.asked_at, e.answered_at, e.created_at, TRIM(u.first_name || ' ' || u.last_name), "
    "e.summary, e.status, e.duration_ms, e.source, e.input FROM audit_events e "
    "LEFT JOIN agents a ON a.id = e.agent_id "
    "LEFT JOIN users u ON u.id = COALESCE(e.answered_by, e.user_id) ";

// Events of the workspace the caller may see: ?2 narrows to one person's chats when not empty.
constexpr std::string_view kWhere = "WHERE e.org_id = ?1 AND (?2 = '' OR e.user_id = ?2) ";

Json optional_time(const std::optional<std::int64_t>& ms) {
  // A missing time goes out as null rather than as a formatted zero.
  return ms ? Json(iso_time(*ms)) : Json(nullptr);
}

Json event_json(const db::Statement& s) {
  // Indexes follow the column order of kSelect; agent_name is null when the LEFT JOIN found no
  // agent.
  const auto name = s.maybe_text(2);
  // With no matching user the concatenation is NULL, and a name that trims to empty also goes out
  // as null.
  const auto user = s.maybe_text(12);
  // An input that does not parse to an object goes out as {}.
  Json input = Json::parse(s.text(17), nullptr, false);
  if (!input.is_object()) input = Json::object();
  return {{"id", s.text(0)},
          {"agent_id", s.text(1)},
          {"agent_name", name ? Json(*name) : Json(nullptr)},
          {"decision", s.text(3)},
          {"tool", s.text(4)},
          {"tool_name", s.text(5)},
          {"kind", s.text(6)},
          {"scope_type", s.text(7)},
          {"server", s.text(8)},
          {"asked_at", optional_time(s.maybe_integer(9))},
          {"answered_at", optional_time(s.maybe_integer(10))},
          {"created_at", iso_time(s.integer(11))},
          {"user_name", user && !user->empty() ? Json(*user) : Json(nullptr)},
          {"summary", s.text(13)},
          {"status", s.text(14)},
          {"duration_ms", s.maybe_integer(15) ? Json(*s.maybe_integer(15)) : Json(nullptr)},
          {"source", s.text(16)},
          {"input", std::move(input)}};
}

Reply page(Ctx& ctx) {
  const auto limit = whole_number(ctx.req, "limit", kDefaultLimit, 1, kMaxLimit);
  const auto offset = whole_number(ctx.req, "offset", 0, 0, INT64_MAX);
  // A limit outside 1 to 200 or a negative offset fails the request with 400.
  if (!limit || !offset) {
    return fail(400, "INVALID_REQUEST", "limit must be 1 to 200 and offset 0 or more.");
  }
  const auto flagged_it = ctx.req.query.find("flagged");
  // An absent flagged counts as false; any value other than "true" or "false" is refused.
  const bool flagged = flagged_it != ctx.req.query.end() && flagged_it->second == "true";
  if (flagged_it != ctx.req.query.end() && !flagged && flagged_it->second != "false") {
    return fail(400, "INVALID_REQUEST", "flagged must be true or false.");
  }
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  auto& c = **conn;
  workspaces::Membership member;
  // Fills `member` for the caller's workspace, or returns the refusal to send back.
  if (auto refused = workspaces::load_member(ctx, c, member)) return *refused;
  // Members see what happened in their own chats; owners and admins see the whole workspace.
  const bool mine = member.role == "MEMBER";
  // For owners and admins `only` stays empty, which makes "?2 = ''" true in kWhere, so nothing is
  // narrowed.
  const std::string only = mine ? ctx.user().user_id : std::string();

  // Settled events leave out those still waiting. flagged also drops the 'allowed' tool runs
  // nobody was asked about, which keeps approved, denied and granted events.
  const std::string settled = std::string(kWhere) + "AND e.decision != 'waiting' " +
                              (flagged ? "AND e.decision != 'allowed' " : "");
  // The total uses the same filter without LIMIT and OFFSET, so the client can count pages.
  auto total = db::scalar(c, "SELECT COUNT(*) FROM audit_events e " + settled, member.org_id, only);
  auto events = db::all(
      c,
      std::string(kSelect) + settled + "ORDER BY e.created_at DESC, e.id DESC LIMIT ?3 OFFSET ?4",
      event_json, member.org_id, only, *limit, *offset);
  // Waiting requests are neither paged nor narrowed by flagged, and they come back with every
  // page.
  auto waiting = db::all(c,
                         std::string(kSelect) + std::string(kWhere) +
                             "AND e.decision = 'waiting' ORDER BY e.created_at DESC, e.id DESC",
                         event_json, member.org_id, only);
  // All three queries run before any is checked; the first failure in the order total, events,
  // waiting is the one reported.
  if (!total) return internal(total.error());
  if (!events) return internal(events.error());
  if (!waiting) return internal(waiting.error());
  return ok({{"waiting", std::move(*waiting)},
             {"events", std::move(*events)},
             {"total", *total},
             {"scope", mine ? "mine" : "workspace"}});
}

}  // namespace

std::vector<Route> routes() {
  // The route only requires a signed-in user; page itself checks workspace membership and role.
  return {{Method::kGet, "/api/v1/organizations/{org}/audit", Access::kUser, page}};
}

}  // namespace korvi::service::audit
