/*
 * Decides who gets into a workspace's computer. `refuse_entry` checks that computers are on, then
 * the caller's role and payment standing in the workspace, and fills `out` with the user and role
 * only when it lets them in; `refuse_socket_entry` first turns a token into a user, then applies
 * the same checks. A returned `Reply` is the refusal, and nothing means entry.
 */
#include "computers/access.hpp"

#include "auth/sessions.hpp"
#include "computers/computers.hpp"
#include "core/text.hpp"
#include "workspaces/store.hpp"

namespace korvi::service::computers {
namespace {

// An unknown workspace and a non-member get the same 404, so the reply doesn't reveal whether the
// workspace exists.
Reply no_workspace() {
  return fail(404, "NOT_FOUND", "This workspace doesn't exist or you aren't a member.");
}

}  // namespace

Reply unavailable() {
  return fail(503, "COMPUTER_UNAVAILABLE", "Computers aren't set up on this server.");
}

std::optional<Reply> refuse_entry(Services& svc, const Computers& computers,
                                  std::string_view user_id, std::string_view org_id, Entry& out) {
  if (!computers.enabled()) return unavailable();
  auto conn = svc.db.connection();
  if (!conn) return internal(conn.error());
  auto standing = workspaces::standing_in(**conn, svc.payment, user_id, org_id);
  if (!standing) return internal(standing.error());
  if (!standing->role) return no_workspace();
  if (standing->unpaid) return workspaces::plan_required();
  out = {std::string(user_id), *standing->role};
  return std::nullopt;
}

std::optional<Reply> refuse_socket_entry(Services& svc, const Computers& computers,
                                         std::string_view token, std::string_view org_id,
                                         Entry& out) {
  // An empty token is refused before any database work, and a token that resolves to no caller
  // gets its own 401.
  if (token.empty()) return fail(401, "UNAUTHORIZED", "sign-in required");
  auto conn = svc.db.connection();
  if (!conn) return internal(conn.error());
  auto caller = auth::caller_for(**conn, token);
  if (!caller) return internal(caller.error());
  if (!*caller) return fail(401, "UNAUTHORIZED", "the access token is invalid or expired");
  return refuse_entry(svc, computers, (*caller)->user_id, org_id, out);
}

bool may_use_terminal(std::string_view role) {
  return role == "OWNER" || role == "ADMIN";
}

// Splits after the first '?' on '&' and '=': a pair without '=' maps to an empty value, a pair
// that fails to decode is skipped, and a repeated name keeps its last value. Example: "?a=1&b&a=2"
// gives a as 2 and b empty.
std::map<std::string, std::string> target_query(std::string_view target) {
  std::map<std::string, std::string> out;
  const auto mark = target.find('?');
  if (mark == std::string_view::npos) return out;
  auto rest = target.substr(mark + 1);
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    const auto pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    const auto eq = pair.find('=');
    std::string name;
    std::string value;
    if (!percent_decode(pair.substr(0, eq), name)) continue;
    if (eq != std::string_view::npos && !percent_decode(pair.substr(eq + 1), value)) continue;
    out[std::move(name)] = std::move(value);
  }
  return out;
}

}  // namespace korvi::service::computers
