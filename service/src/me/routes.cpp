/*
 * Serves the signed-in person's own account: reading and renaming the profile, reading and merging
 * settings, and deleting the account after a password check. Reads go through a plain connection
 * via load. Each change runs inside ctx.svc.db.write, and the callback's Reply is passed through
 * settle. Settings are stored as JSON text on the user, and settings_of turns that text into an
 * object with a "notifications" object for both reading and merging. Deletion is a coroutine
 * because the password hash is checked on the pool, and only a matching password reaches the write
 * that marks the account and ends its sessions.
 */
#include "me/routes.hpp"

#include "auth/password_pool.hpp"
#include "auth/sessions.hpp"
#include "auth/users.hpp"
#include "core/crypto.hpp"
#include "core/services.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "http/body.hpp"

namespace korvi::service::me {
namespace {

// Yields an error when no connection is available, an empty optional when no user has the
// session's id, and otherwise the user.
Result<std::optional<auth::User>> load(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return conn.error();
  return auth::find_by_id(**conn, ctx.user().user_id);
}

Json settings_of(const auth::User& user) {
  // Parsing does not throw, so broken or non-object text such as "[1]" is replaced by an empty
  // object instead of failing the request.
  Json settings = Json::parse(user.settings, nullptr, false);
  if (!settings.is_object()) settings = Json::object();
  if (!settings.contains("notifications")) settings["notifications"] = Json::object();
  return settings;
}

Reply get_me(Ctx& ctx) {
  auto user = load(ctx);
  if (!user) return internal(user.error());
  if (!*user) return not_found("account not found");
  return ok(auth::me_json(**user));
}

Reply update_me(Ctx& ctx) {
  BodyReader in(ctx.req);
  // Both names are optional, and an absent one stays an empty optional when it is passed to
  // rename_user.
  auto first = in.maybe_text("first_name");
  auto last = in.maybe_text("last_name");
  if (in.failed()) return in.problem();
  for (auto* name : {&first, &last}) {
    // Trimming comes before the length check, so surrounding spaces do not count toward the 100.
    // The length is in UTF-16 units, so a character outside the Basic Multilingual Plane counts as
    // 2.
    if (*name) **name = trim(**name);
    if (*name && utf16_length(**name) > 100)
      return bad_body("names must be at most 100 characters");
  }
  // The rename and the re-read share one write, so the returned profile shows the change just
  // made.
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    auto changed = auth::rename_user(c, ctx.user().user_id, first, last);
    if (!changed) return internal(changed.error());
    auto user = auth::find_by_id(c, ctx.user().user_id);
    if (!user) return internal(user.error());
    if (!*user) return not_found("account not found");
    return ok(auth::me_json(**user));
  }));
}

Reply get_settings(Ctx& ctx) {
  auto user = load(ctx);
  if (!user) return internal(user.error());
  if (!*user) return not_found("account not found");
  return ok(settings_of(**user));
}

Reply update_settings(Ctx& ctx) {
  BodyReader in(ctx.req);
  if (in.failed()) return in.problem();
  const Json& notifications = in.raw("notifications");
  // Only notifications is checked. For example, {"email": true} passes, and {"email": "yes"} is
  // refused with a message naming notifications.email.
  if (!notifications.is_null()) {
    if (!notifications.is_object()) return bad_body("notifications must be an object");
    for (const auto& [key, value] : notifications.items()) {
      if (!value.is_boolean()) return bad_body("notifications." + key + " must be true or false");
    }
  }
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    auto user = auth::find_by_id(c, ctx.user().user_id);
    if (!user) return internal(user.error());
    if (!*user) return not_found("account not found");
    // Top-level keys are replaced as sent; a null removes one; unnamed keys are kept.
    Json settings = settings_of(**user);
    // For example, stored {"theme":"dark","notifications":{}} merged with a body of
    // {"theme":null,"lang":"fi"} becomes {"notifications":{},"lang":"fi"}.
    for (const auto& [key, value] : in.json().items()) {
      if (value.is_null()) {
        settings.erase(key);
      } else {
        settings[key] = value;
      }
    }
    // A null notifications value erased the key, so an empty object is put back to keep the shape
    // that reads rely on.
    if (!settings.contains("notifications")) settings["notifications"] = Json::object();
    auto saved = auth::save_settings(c, ctx.user().user_id, settings);
    if (!saved) return internal(saved.error());
    return ok(settings);
  }));
}

boost::asio::awaitable<Reply> delete_account(Ctx& ctx, auth::PasswordPool& pool) {
  BodyReader in(ctx.req);
  const auto password = in.text("password");
  if (in.failed()) co_return in.problem();
  auto user = load(ctx);
  if (!user) co_return internal(user.error());
  if (!*user) co_return not_found("account not found");
  // The hash check is awaited on the pool, so this handler suspends instead of blocking. An empty
  // result means the pool gave no verdict.
  const auto matches = co_await pool.verify(password, (*user)->password_hash);
  if (!matches) co_return auth::busy_hashing();
  // 403 rather than 401: the session is fine, only the confirmation is wrong.
  if (!*matches) co_return forbidden("that password is not right");
  co_return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    // One timestamp serves both the deletion mark and the deadline, so restore_until is exactly
    // kRestoreWindowMs after the stored deletion time.
    const auto now = now_ms();
    auto marked = auth::mark_deleted(c, ctx.user().user_id, now);
    if (!marked) return internal(marked.error());
    if (auto ended = auth::end_all_sessions(c, ctx.user().user_id); !ended) {
      return internal(ended.error());
    }
    return ok(Json{{"deleted", true}, {"restore_until", iso_time(now + auth::kRestoreWindowMs)}});
  }));
}

}  // namespace

// Every route needs a signed-in user. The deletion handler is a coroutine, so it is registered as
// a deferred route. Its lambda holds the pool by reference, so the pool must outlive these routes.
std::vector<Route> routes(auth::PasswordPool& passwords) {
  return {
      {Method::kGet, "/api/v1/me", Access::kUser, get_me},
      {Method::kPatch, "/api/v1/me", Access::kUser, update_me},
      {Method::kGet, "/api/v1/me/settings", Access::kUser, get_settings},
      {Method::kPatch, "/api/v1/me/settings", Access::kUser, update_settings},
      deferred_route(Method::kPost, "/api/v1/me/delete", Access::kUser,
                     [&passwords](Ctx& ctx) { return delete_account(ctx, passwords); }),
  };
}

}  // namespace korvi::service::me
