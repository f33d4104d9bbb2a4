/*
 * Serves the person's notification list, unread count, read marks and push-device records, plus a
 * loopback-only trigger for digest notifications. Lists and counts read through a plain
 * connection. Marks and device changes run inside ctx.svc.db.write, and after marks are stored,
 * announce_read receives the result. digest counts the last day's or week's notifications by kind
 * and stores the summary through notify.
 */
#include "notifications/routes.hpp"

#include "auth/users.hpp"
#include "core/services.hpp"
#include "core/time.hpp"
#include "http/body.hpp"
#include "http/query.hpp"
#include "notifications/store.hpp"
#include "notifications/time_text.hpp"

namespace korvi::service::notifications {
namespace {

constexpr int kDefaultLimit = 30;
constexpr int kMaxLimit = 100;
constexpr std::size_t kMaxIds = 500;

// A missing parameter and an empty one are treated alike.
std::optional<std::string> query(Ctx& ctx, const char* name) {
  const auto it = ctx.req.query.find(name);
  if (it == ctx.req.query.end() || it->second.empty()) return std::nullopt;
  return it->second;
}

Reply list_notifications(Ctx& ctx) {
  // An absent limit means 30, and the value must be a whole number from 1 to 100.
  const auto limit = whole_number(ctx.req, "limit", kDefaultLimit, 1, kMaxLimit);
  if (!limit) return fail(400, "INVALID_REQUEST", "limit must be a whole number from 1 to 100");
  std::optional<std::int64_t> before;
  if (auto text = query(ctx, "before")) {
    // before is a paging cursor given as an ISO time, and unparseable text gets a 400.
    before = parse_iso_ms(*text);
    if (!before) return fail(400, "INVALID_REQUEST", "before must be a notification's created_at");
  }
  // Only the exact text "true" filters to unread notifications.
  const bool unread_only = query(ctx, "unread").value_or("") == "true";
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  auto page = list(**conn, ctx.user().user_id, static_cast<int>(*limit), before, unread_only);
  if (!page) return internal(page.error());
  // The unread count covers all of the person's notifications, not only this page.
  auto unread = unread_count(**conn, ctx.user().user_id);
  if (!unread) return internal(unread.error());
  return ok({{"notifications", page->items}, {"unread", *unread}, {"has_more", page->has_more}});
}

Reply unread(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  auto count = unread_count(**conn, ctx.user().user_id);
  if (!count) return internal(count.error());
  return ok({{"unread", *count}});
}

Reply read(Ctx& ctx) {
  BodyReader in(ctx.req);
  if (in.failed()) return in.problem();
  const Json& raw = in.raw("ids");
  // An empty list is accepted. A list of 501 entries, or one with any non-string entry, is refused
  // with the same message.
  if (!raw.is_array() || raw.size() > kMaxIds)
    return bad_body("ids must be a list of up to 500 notification ids");
  std::vector<std::string> ids;
  for (const auto& id : raw) {
    if (!id.is_string()) return bad_body("ids must be a list of up to 500 notification ids");
    ids.push_back(id.get<std::string>());
  }
  const auto& user_id = ctx.user().user_id;
  auto marked = ctx.svc.db.write([&](db::Connection& c) -> Result<std::optional<Marked>> {
    return mark_read(c, user_id, ids);
  });
  // The write itself failed here. The next line covers a failure inside mark_read, and an empty
  // optional from mark_read becomes a 404.
  if (!marked) return internal(marked.error());
  if (!*marked) return internal(marked->error());
  if (!**marked) return not_found("That notification isn't one of yours.");
  const auto& done = ***marked;
  // announce_read is skipped when the returned ids list is empty.
  if (!done.ids.empty()) announce_read(ctx.svc, user_id, done, false);
  return ok({{"ids", done.ids}, {"unread", done.unread}});
}

Reply read_all(Ctx& ctx) {
  const auto& user_id = ctx.user().user_id;
  auto marked = ctx.svc.db.write(
      [&](db::Connection& c) -> Result<Marked> { return mark_all_read(c, user_id); });
  if (!marked) return internal(marked.error());
  if (!*marked) return internal(marked->error());
  // announce_read is called even when nothing was unread, and the reply reports 0 without counting
  // again.
  announce_read(ctx.svc, user_id, **marked, true);
  return ok({{"unread", 0}});
}

// Push devices are remembered for the person; this service has no push gateway to hand them to.
Reply add_device(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto token = in.text("token");
  const auto platform = in.maybe_text("platform").value_or("");
  if (in.failed()) return in.problem();
  // The length is counted in bytes, as size() returns.
  if (token.empty() || token.size() > 4096) return bad_body("token must be 1 to 4096 characters");
  if (platform.size() > 40) return bad_body("platform must be at most 40 characters");
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    auto saved = save_device(c, ctx.user().user_id, token, platform);
    if (!saved) return internal(saved.error());
    return ok({{"token", token}, {"platform", platform}}, 201);
  }));
}

Reply remove_device(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto token = in.text("token");
  if (in.failed()) return in.problem();
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    // The removed field carries whatever forget_device reports.
    auto gone = forget_device(c, ctx.user().user_id, token);
    if (!gone) return internal(gone.error());
    return ok({{"removed", *gone}});
  }));
}

// Builds the summary of the period from the person's own notifications of that period.
Reply digest(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto email = in.text("email");
  const auto period = in.text("period");
  if (in.failed()) return in.problem();
  if (period != "daily" && period != "weekly") return bad_body("period must be daily or weekly");
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  auto account = auth::find_by_email(**conn, email);
  if (!account) return internal(account.error());
  // A deleted account is answered as if no account had that email.
  if (!*account || (*account)->deleted_at) return not_found("no account with that email");
  const auto& user_id = (*account)->id;
  // For example, a weekly digest run at time T counts from T minus 7 times kDayMs.
  const auto since = now_ms() - (period == "daily" ? 1 : 7) * kDayMs;
  auto count = [&](const char* kind) { return count_since(**conn, user_id, kind, since); };
  auto replies = count(kReply), approvals = count(kApproval), failures = count(kFailure);
  // Any failed count gives one generic error.
  if (!replies || !approvals || !failures) return internal(Error{"cannot count notifications"});
  const std::string when = period == "daily" ? "since yesterday" : "this week";
  NewNotification n{user_id,
                    kDigest,
                    period == "daily" ? "Chief's daily summary" : "Weekly report",
                    std::to_string(*replies) + " replies, " + std::to_string(*approvals) +
                        " requests for a yes and " + std::to_string(*failures) + " stuck bots " +
                        when + ".",
                    "",
                    "",
                    {{"screen", "digest"}, {"period", period}},
                    period};
  auto made = notify(ctx.svc, std::move(n));
  if (!made) return internal(made.error());
  // When notify returns an empty optional, the reply carries null.
  return ok({{"notification", made->value_or(Json(nullptr))}});
}

}  // namespace

std::vector<Route> routes() {
  return {
      {Method::kGet, "/api/v1/notifications", Access::kUser, list_notifications},
      {Method::kGet, "/api/v1/notifications/unread", Access::kUser, unread},
      {Method::kPost, "/api/v1/notifications/read", Access::kUser, read},
      {Method::kPost, "/api/v1/notifications/read-all", Access::kUser, read_all},
      {Method::kPost, "/api/v1/notifications/devices", Access::kUser, add_device},
      {Method::kDelete, "/api/v1/notifications/devices", Access::kUser, remove_device},
  };
}

// The digest trigger is reachable only from a loopback address.
std::vector<Route> dev_routes() {
  return {
      {Method::kPost, "/dev/notifications/digest", Access::kLoopback, digest},
  };
}

}  // namespace korvi::service::notifications
