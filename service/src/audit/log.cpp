// Writes the audit log as turns run. A failed write is logged and never stops the reply.
#include "audit/log.hpp"

#include <functional>
#include <iostream>

#include "core/crypto.hpp"
#include "core/services.hpp"
#include "core/time.hpp"
#include "db/database.hpp"
#include "db/query.hpp"

namespace korvi::service::audit {
namespace {

std::string text_of(const Json& j, const char* key) {
  // A missing key or a non-string value gives an empty string, so every caller can bind the result
  // without checking.
  const auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void write(Services& svc, std::string_view what,
           const std::function<Result<std::int64_t>(db::Connection&)>& work) {
  // Both a failed write and a failed statement inside it end only in a line on standard error;
  // nothing is returned to the caller.
  auto done = svc.db.write([&](db::Connection& c) { return work(c); });
  if (!done || !*done) std::cerr << "audit: cannot record " << what << "\n";
}

// The app a grant covers: "mcp__gmail" for "mcp__gmail__send_email".
std::string app_of(const std::string& tool) {
  constexpr std::string_view kPrefix = "mcp__";
  // A tool without the prefix has no app, and one with no second "__", such as "mcp__gmail", is
  // its own app.
  if (tool.rfind(kPrefix, 0) != 0) return {};
  const auto end = tool.find("__", kPrefix.size());
  return end == std::string::npos ? tool : tool.substr(0, end);
}

std::string status_of(std::string_view tool_status) {
  if (tool_status == "error") return "ERROR";
  if (tool_status == "timeout" || tool_status == "timed_out") return "TIMED_OUT";
  // Every other status, the empty one included, counts as OK.
  return "OK";
}

}  // namespace

void asked(Services& svc, const TurnScope& scope, const Json& request, Ask kind) {
  const auto now = now_ms();
  // An input that is missing or not an object is stored as {}.
  const Json input =
      request.contains("input") && request["input"].is_object() ? request["input"] : Json::object();
  write(svc, "a request", [&](db::Connection& c) {
    // The event starts as 'waiting', with asked_at and created_at both set to now (?14 twice). An
    // input request fills tool_name and summary from title and message, a permission request from
    // name and summary.
    return db::run(c,
                   "INSERT INTO audit_events (id, org_id, user_id, agent_id, turn_id, call_id, "
                   "kind, decision, tool, tool_name, server, summary, request, input, asked_at, "
                   "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 'waiting', ?8, ?9, ?10, ?11, "
                   "?12, ?13, ?14, ?14)",
                   new_id(), scope.org_id, scope.user_id, scope.agent_id, scope.turn_id,
                   text_of(request, "call_id"), kind == Ask::kInput ? "input" : "permission",
                   text_of(request, "tool"),
                   kind == Ask::kInput ? text_of(request, "title") : text_of(request, "name"),
                   text_of(request, "server"),
                   kind == Ask::kInput ? text_of(request, "message") : text_of(request, "summary"),
                   request.dump(), input.dump(), now);
  });
}

void answered(Services& svc, const TurnScope& scope, std::string_view call_id,
              std::string_view decision) {
  const auto now = now_ms();
  // A question answered counts as approved and a cancelled one as denied: the log speaks of
  // what a person let the bot go on with.
  const bool refused = decision == "deny" || decision == "cancel";
  // Every decision other than deny and cancel, so allow_once, always and answer, is recorded as
  // approved.
  const std::string recorded = refused ? "denied" : "approved";
  write(svc, "an answer", [&](db::Connection& c) -> Result<std::int64_t> {
    // Only a row still waiting changes, so a second answer to the same call leaves the first
    // decision in place.
    auto changed = db::run(c,
                           "UPDATE audit_events SET decision = ?1, answered_by = ?2, answered_at = "
                           "?3 WHERE turn_id = ?4 AND call_id = ?5 AND decision = 'waiting'",
                           recorded, scope.user_id, now, scope.turn_id, call_id);
    // Any decision other than "always", and any failure, ends here with the row count of the
    // update.
    if (!changed || decision != "always") return changed;
    // "Always" is a standing grant of its own: the whole app when the tool belongs to one.
    auto tool = db::one(
        c, "SELECT tool, server FROM audit_events WHERE turn_id = ?1 AND call_id = ?2",
        [](const db::Statement& s) {
          return std::pair{s.text(0), s.text(1)};
        },
        scope.turn_id, call_id);
    if (!tool) return tool.error();
    // With no event row for the call there is nothing to grant, and the update's count is
    // returned.
    if (!*tool) return changed;
    const auto app = app_of((*tool)->first);
    // For "mcp__gmail__send_email" the app is "mcp__gmail", which differs from the tool, so the
    // grant covers the whole server. For "mcp__gmail", or for a tool without the prefix, it covers
    // just the tool.
    const bool whole_app = !app.empty() && app != (*tool)->first;
    // created_at is now + 1 so the grant sorts after the answered request when events are ordered
    // by created_at.
    return db::run(c,
                   "INSERT INTO audit_events (id, org_id, user_id, agent_id, turn_id, call_id, "
                   "kind, scope_type, decision, tool, server, source, answered_by, answered_at, "
                   "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'permission', ?7, 'granted', ?8, "
                   "?9, 'CHAT', ?3, ?10, ?10)",
                   new_id(), scope.org_id, scope.user_id, scope.agent_id, scope.turn_id,
                   std::string(call_id), whole_app ? "MCP_SERVER" : "TOOL",
                   whole_app ? app : (*tool)->first, (*tool)->second, now + 1);
  });
}

void unanswered(Services& svc, const TurnScope& scope, std::string_view call_id, bool stopped) {
  write(svc, "an unanswered request", [&](db::Connection& c) {
    // Only a request still waiting is closed, as denied, with CANCELLED when the turn stopped and
    // TIMED_OUT otherwise.
    return db::run(c,
                   "UPDATE audit_events SET decision = 'denied', status = ?1 WHERE turn_id = ?2 "
                   "AND call_id = ?3 AND decision = 'waiting'",
                   stopped ? "CANCELLED" : "TIMED_OUT", scope.turn_id, call_id);
  });
}

void tool_frame(Services& svc, const TurnScope& scope, const Json& frame) {
  const auto type = text_of(frame, "type");
  const auto call_id = text_of(frame, "call_id");
  // Frames of other types, and tool frames without a call_id, are not recorded.
  if ((type != "tool_start" && type != "tool_end") || call_id.empty()) return;
  const auto now = now_ms();
  if (type == "tool_start") {
    const Json input =
        frame.contains("input") && frame["input"].is_object() ? frame["input"] : Json::object();
    write(svc, "a tool start", [&](db::Connection& c) -> Result<std::int64_t> {
      // A tool the person allowed keeps the request's event; any other runs without asking.
      auto asked_for = db::run(c,
                               "UPDATE audit_events SET started_at = ?1 WHERE turn_id = ?2 AND "
                               "call_id = ?3 AND kind = 'permission' AND decision = 'approved'",
                               now, scope.turn_id, call_id);
      // When an approved permission event took the start time, or the update failed, that ends it.
      // Otherwise a 'tool' event with decision 'allowed' is inserted.
      if (!asked_for || *asked_for > 0) return asked_for;
      return db::run(c,
                     "INSERT INTO audit_events (id, org_id, user_id, agent_id, turn_id, call_id, "
                     "kind, decision, tool, tool_name, server, summary, input, started_at, "
                     "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'tool', 'allowed', ?7, ?8, ?9, "
                     "?10, ?11, ?12, ?12)",
                     new_id(), scope.org_id, scope.user_id, scope.agent_id, scope.turn_id, call_id,
                     text_of(frame, "tool"), text_of(frame, "name"), text_of(frame, "server"),
                     text_of(frame, "label"), input.dump(), now);
    });
    return;
  }
  const auto tool_status = text_of(frame, "status");
  // A denied tool never started, and its answer already recorded the denial.
  if (tool_status == "denied") return;  // the answer already says so
  write(svc, "a tool end", [&](db::Connection& c) {
    // The duration is worked out in SQL from the stored start: with a start at 1000 and an end at
    // 1450 it is 450. Rows that never started, and input events, are left as they are.
    return db::run(c,
                   "UPDATE audit_events SET status = ?1, duration_ms = ?2 - started_at WHERE "
                   "turn_id = ?3 AND call_id = ?4 AND started_at IS NOT NULL AND kind != 'input'",
                   status_of(tool_status), now, scope.turn_id, call_id);
  });
}

Result<std::vector<Waiting>> waiting_for(db::Connection& c, std::string_view user_id) {
  // Only permission and input events of this person still waiting are returned; the id breaks ties
  // on asked_at.
  return db::all(
      c,
      "SELECT turn_id, org_id, kind, request, asked_at, agent_id FROM audit_events "
      "WHERE user_id = ?1 AND decision = 'waiting' AND kind IN ('permission', 'input') "
      "ORDER BY asked_at DESC, id DESC",
      [](const db::Statement& s) {
        // A stored request that does not parse to an object is handed back as {}.
        Json request = Json::parse(s.text(3), nullptr, false);
        return Waiting{s.text(0),    s.text(1),
                       s.text(2),    request.is_object() ? request : Json::object(),
                       s.integer(4), s.text(5)};
      },
      user_id);
}

}  // namespace korvi::service::audit
