/*
 * Serves the account endpoints: sign-up, code verification, sign-in, token renewal, password reset
 * and sign-out. Most handlers read their JSON body through BodyReader, validate it, and do their
 * database work inside one ctx.svc.db.write call, whose Reply settle turns into the HTTP answer.
 * The three handlers that hash or verify passwords are coroutines. They await the shared
 * PasswordPool before touching the database, and sign-in also checks and updates the shared
 * SignInThrottle. Codes are queued by send_code and later matched by check_code, and sessions are
 * started and ended through the sessions functions.
 */
#include "auth/routes.hpp"

#include <boost/asio/use_awaitable.hpp>

#include "auth/codes.hpp"
#include "auth/password_pool.hpp"
#include "auth/sessions.hpp"
#include "auth/sign_in_throttle.hpp"
#include "core/crypto.hpp"
#include "core/services.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "db/query.hpp"
#include "http/body.hpp"

namespace korvi::service::auth {
namespace {

namespace asio = boost::asio;

// The wait passed in is the larger of the account and address waits from SignInThrottle::wait_ms;
// it goes to too_many_requests together with a fixed message.
Reply too_many_attempts(std::int64_t wait_ms) {
  return too_many_requests("too many sign-in attempts; wait a moment before trying again", wait_ms);
}

// This is the body of each answer that queues a code: the normalised address the code went to, and
// the configured code lifetime in seconds.
Json code_sent(const Config& config, const std::string& email) {
  return {{"email", email}, {"expires_in_seconds", config.code_ttl_s}};
}

// Splits "Ada Lovelace King" into "Ada" and "Lovelace King".
std::pair<std::string, std::string> split_name(const std::string& name) {
  // Only the first space splits the name. A name with no space becomes the first name with an
  // empty last name, so "Ada" gives {"Ada", ""}.
  const auto blank = name.find(' ');
  if (blank == std::string::npos) return {name, ""};
  // The remainder is trimmed, so "Ada  King" with two spaces still gives "King".
  return {name.substr(0, blank), trim(name.substr(blank + 1))};
}

// Accounts deleted longer ago than the restore window are gone for good; their address is free.
Result<void> purge_if_expired(db::Connection& c, const User& user) {
  // Nothing changes unless the user has a deletion time at least kRestoreWindowMs old. An account
  // deleted 31 days ago is past the 30-day window and is purged; one deleted 29 days ago is kept.
  // At exactly the edge, the row is purged.
  if (!user.deleted_at || *user.deleted_at + kRestoreWindowMs > now_ms()) return {};
  // The whole users row goes, so the lookup that follows in register_account no longer finds the
  // address.
  auto gone = db::run(c, "DELETE FROM users WHERE id = ?1", user.id);
  if (!gone) return gone.error();
  return {};
}

// Name, address and password are all checked before hashing. Then a single write either reuses an
// unverified row whose code has lapsed or inserts a new unverified user, queues a verification
// code, and answers 201.
asio::awaitable<Reply> register_account(Ctx& ctx, PasswordPool& pool) {
  BodyReader in(ctx.req);
  const auto name = trim(in.text("name"));
  const auto email = normalise_email(in.text("email"));
  const auto password = in.text("password");
  // A body that could not be read, or that lacks a field, answers with the reader's own problem
  // reply before any validation runs.
  if (in.failed()) co_return in.problem();
  // The 100 limit applies to utf16_length(name), not to the byte size.
  if (name.empty() || utf16_length(name) > 100) {
    co_return bad_body("name must be 1 to 100 characters");
  }
  if (!acceptable_email(email)) co_return bad_body("a valid email is required");
  // Both branches carry password_problem's message. Passwords over 72 bytes get a 400 with
  // REGISTRATION_FAILED, while passwords that are too short get the generic bad_body reply.
  if (auto problem = password_problem(password)) {
    co_return password.size() > 72 ? fail(400, "REGISTRATION_FAILED", *problem)
                                   : bad_body(*problem);
  }
  // pool.hash gives a nested result. The outer result is empty when the pool cannot take the job,
  // which is answered as busy_hashing; the inner result carries a hashing error.
  auto hash = co_await pool.hash(password);
  if (!hash) co_return busy_hashing();
  if (!*hash) co_return internal(hash->error());

  // The lookup, the purge, the insert or update, and queueing the code all share this one write
  // transaction.
  co_return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    auto existing = find_by_email(c, email);
    if (!existing) return internal(existing.error());
    if (*existing) {
      // A deleted row past its restore window is dropped, and the lookup is repeated so the
      // address then counts as unused.
      if (auto purged = purge_if_expired(c, **existing); !purged) return internal(purged.error());
      existing = find_by_email(c, email);
      if (!existing) return internal(existing.error());
    }
    // Registration is blocked by a verified account, or by one that is deleted but still
    // restorable. Only an unverified, undeleted row reaches the reuse path below.
    if (*existing && ((*existing)->verified || (*existing)->deleted_at)) {
      return fail(409, "REGISTRATION_FAILED", "an account with this email already exists");
    }
    const auto [first, last] = split_name(name);
    if (*existing) {
      // If an unverified row still has a live verification code, its earlier sign-up can be
      // completed, so a second registration is refused with 409.
      auto alive = code_alive(c, email, CodePurpose::kVerify);
      if (!alive) return internal(alive.error());
      if (*alive) {
        return fail(409, "REGISTRATION_FAILED",
                    "a verification code was already sent to this email");
      }
      // The earlier sign-up ran out; this one starts over with the new name and password.
      auto updated = db::run(c,
                             "UPDATE users SET first_name = ?1, last_name = ?2, password_hash = ?3 "
                             "WHERE id = ?4",
                             first, last, **hash, (*existing)->id);
      if (!updated) return internal(updated.error());
    } else {
      // New users start unverified, with a fresh id and created_at. The verified flag is set only
      // in verify_code.
      auto made = db::run(c,
                          "INSERT INTO users (id, email, first_name, last_name, password_hash, "
                          "verified, created_at) VALUES (?1, ?2, ?3, ?4, ?5, 0, ?6)",
                          new_id(), email, first, last, **hash, now_ms());
      if (!made) return internal(made.error());
    }
    if (!send_code(c, ctx.svc.config, email, CodePurpose::kVerify)) {
      return fail(500, "REGISTRATION_FAILED", "failed to queue the verification email");
    }
    return ok(code_sent(ctx.svc.config, email), 201);
  }));
}

// Queues a new verification code for an existing, unverified sign-up. Unlike register_account, it
// does not check for a live code itself before calling send_code.
Reply resend_code(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto email = normalise_email(in.text("email"));
  if (in.failed()) return in.problem();
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    auto user = find_by_email(c, email);
    if (!user) return internal(user.error());
    // Unknown addresses answer 404 here, unlike forgot_password, which answers the same way
    // whether or not the account exists.
    if (!*user) {
      return fail(404, "RESEND_VERIFICATION_FAILED", "sign-up not found for this email");
    }
    if ((*user)->verified) {
      return fail(409, "RESEND_VERIFICATION_FAILED", "an account with this email already exists");
    }
    if (!send_code(c, ctx.svc.config, email, CodePurpose::kVerify)) {
      return fail(500, "RESEND_VERIFICATION_FAILED", "failed to queue the verification email");
    }
    return ok(code_sent(ctx.svc.config, email));
  }));
}

// Matches the verification code and, on a match, marks the user verified and starts their first
// session in the same write. The closure returns CommitAnyway wrapping a Reply, and the outer
// result is unpacked by hand instead of through settle.
Reply verify_code(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto email = normalise_email(in.text("email"));
  const auto code = in.text("code");
  if (in.failed()) return in.problem();
  auto outcome = ctx.svc.db.write([&](db::Connection& c) -> CommitAnyway {
    auto user = find_by_email(c, email);
    if (!user) return {internal(user.error())};
    if (!*user) return {fail(404, "VERIFICATION_FAILED", "sign-up not found for this email")};
    if ((*user)->verified) {
      return {fail(409, "VERIFICATION_FAILED", "an account with this email already exists")};
    }
    auto check = check_code(c, email, CodePurpose::kVerify, code);
    if (!check) return {internal(check.error())};
    switch (*check) {
      // A missing code and an expired code both answer 410, so the client sees one outcome whether
      // no code was stored or the code ran out.
      case CodeCheck::kMissing:
      case CodeCheck::kExpired:
        return {fail(410, "VERIFICATION_FAILED", "the verification code has expired")};
      case CodeCheck::kWrong:
        return {fail(400, "VERIFICATION_FAILED", "invalid verification code")};
      case CodeCheck::kMatch:
        break;
    }
    auto verified = db::run(c, "UPDATE users SET verified = 1 WHERE id = ?1", (*user)->id);
    if (!verified) return {internal(verified.error())};
    (*user)->verified = true;
    // A correct code signs the person in straight away, with the same token answer that login
    // gives.
    auto session = start_session(c, ctx.svc.config, **user);
    if (!session) return {internal(session.error())};
    return {ok(*session)};
  });
  // outcome is empty only when the write itself failed. Otherwise its reply, whether success or
  // failure, is the answer.
  if (!outcome) return internal(outcome.error());
  return outcome->reply;
}

// Steps run in this order: throttle check, account lookup on a short-lived connection, password
// check on the pool, then a write that restores a recently deleted account and starts a session.
asio::awaitable<Reply> login(Ctx& ctx, PasswordPool& pool, SignInThrottle& throttle) {
  BodyReader in(ctx.req);
  const auto email = normalise_email(in.text("email"));
  const auto password = in.text("password");
  if (in.failed()) co_return in.problem();
  // Guessing is slowed before any hashing, for the account and for the address alike.
  const auto& address = ctx.req.remote_address;
  // When either the account or the client address is still held back, the request is refused with
  // the remaining wait. No lookup or hashing happens in that case.
  if (auto wait = throttle.wait_ms(email, address, now_ms())) co_return too_many_attempts(*wait);
  std::optional<User> user;
  {
    // A connection belongs to its thread, and the request may resume on another after hashing.
    auto conn = ctx.svc.db.connection();
    if (!conn) co_return internal(conn.error());
    auto found = find_by_email(**conn, email);
    if (!found) co_return internal(found.error());
    // The user is moved out so the connection can be released at the end of this block, before the
    // co_await below.
    user = std::move(*found);
  }
  // An account is usable when it is verified and either not deleted or deleted within the restore
  // window. For example, an account deleted 10 days ago is usable and is restored below.
  const bool usable = user && user->verified &&
                      (!user->deleted_at || *user->deleted_at + kRestoreWindowMs > now_ms());
  // Unknown accounts are checked against a stand-in hash so both answers take as long.
  const auto matches =
      co_await pool.verify(password, usable ? user->password_hash : ctx.svc.dummy_hash);
  // An empty outer result means the pool could not take the job. It is answered as busy, and no
  // failure is counted.
  if (!matches) co_return busy_hashing();
  // A wrong password and an unusable account give the same 401, and both count as a failure for
  // the email and the address.
  if (!*matches || !usable) {
    throttle.failed(email, address, now_ms());
    co_return fail(401, "UNAUTHORIZED", "invalid email or password");
  }
  throttle.succeeded(email, address);

  // The user is known to be usable here. Restoring the account and starting its session share one
  // transaction.
  co_return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    if (user->deleted_at) {
      // Signing in within the restore window brings a deleted account back.
      auto restored = db::run(c, "UPDATE users SET deleted_at = NULL WHERE id = ?1", user->id);
      if (!restored) return internal(restored.error());
      user->deleted_at.reset();
    }
    auto session = start_session(c, ctx.svc.config, *user);
    if (!session) return internal(session.error());
    return ok(*session);
  }));
}

// Trades a refresh token for a new access token and a new refresh token. A token that is unknown,
// expired, or belongs to a deleted account answers 401 with INVALID_REFRESH_TOKEN.
Reply refresh(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto token = in.text("refresh_token");
  if (in.failed()) return in.problem();
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    auto renewed = renew_session(c, ctx.svc.config, token);
    if (!renewed) return internal(renewed.error());
    if (!*renewed) {
      return fail(401, "INVALID_REFRESH_TOKEN", "the refresh token is invalid or expired");
    }
    return ok(**renewed);
  }));
}

// Queues a reset code only for a verified, undeleted account, yet gives the same code_sent answer
// for any acceptable address.
Reply forgot_password(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto email = normalise_email(in.text("email"));
  if (in.failed()) return in.problem();
  if (!acceptable_email(email)) return bad_body("a valid email is required");
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    auto user = find_by_email(c, email);
    if (!user) return internal(user.error());
    // The answer is the same whether or not the account exists, so addresses can't be probed.
    if (*user && (*user)->verified && !(*user)->deleted_at &&
        !send_code(c, ctx.svc.config, email, CodePurpose::kReset)) {
      return fail(500, "FORGOT_PASSWORD_FAILED", "failed to queue the reset email");
    }
    return ok(code_sent(ctx.svc.config, email));
  }));
}

// Sets a new password once the reset code matches. If the request carries a token, the token must
// resolve to a caller or the request gets 401. The new hash is made before the code is checked, so
// a wrong code still costs one hashing job.
asio::awaitable<Reply> reset_password(Ctx& ctx, PasswordPool& pool) {
  BodyReader in(ctx.req);
  const auto email = normalise_email(in.text("email"));
  const auto code = in.text("code");
  const auto password = in.text("new_password");
  if (in.failed()) co_return in.problem();
  // A signed-in person changing their password sends their token. A token that no longer works
  // is refused before the code is looked at, so the client can renew it and send the same code.
  std::optional<Caller> caller;
  // A header that is not of the form "Bearer <token>" becomes an empty token in bearer_token and
  // is looked up as one.
  if (!ctx.req.authorization.empty()) {
    // This connection is released when the if block ends, before the hashing await.
    auto conn = ctx.svc.db.connection();
    if (!conn) co_return internal(conn.error());
    auto found = caller_for(**conn, bearer_token(ctx.req.authorization));
    if (!found) co_return internal(found.error());
    if (!*found) co_return fail(401, "UNAUTHORIZED", "the access token is invalid or expired");
    caller = std::move(*found);
  }
  if (auto problem = password_problem(password)) {
    co_return password.size() > 72 ? fail(400, "RESET_PASSWORD_FAILED", *problem)
                                   : bad_body(*problem);
  }
  auto hash = co_await pool.hash(password);
  if (!hash) co_return busy_hashing();
  if (!*hash) co_return internal(hash->error());
  auto outcome = ctx.svc.db.write([&](db::Connection& c) -> CommitAnyway {
    auto user = find_by_email(c, email);
    if (!user) return {internal(user.error())};
    // The code is checked even when no user has this address. A missing user and a missing code
    // both answer 404.
    auto check = check_code(c, email, CodePurpose::kReset, code);
    if (!check) return {internal(check.error())};
    if (!*user || *check == CodeCheck::kMissing) {
      return {fail(404, "RESET_PASSWORD_FAILED", "reset code not found; request a new one")};
    }
    if (*check == CodeCheck::kExpired) {
      return {fail(410, "RESET_PASSWORD_FAILED", "the reset code has expired")};
    }
    if (*check == CodeCheck::kWrong)
      return {fail(400, "RESET_PASSWORD_FAILED", "invalid reset code")};
    auto changed =
        db::run(c, "UPDATE users SET password_hash = ?1 WHERE id = ?2", **hash, (*user)->id);
    if (!changed) return {internal(changed.error())};
    // A new password signs out every device that used the old one, except the one the person
    // changed it from while signed in to this same account.
    const bool from_own_session = caller && caller->user_id == (*user)->id;
    auto ended = from_own_session ? end_other_sessions(c, (*user)->id, caller->session_id)
                                  : end_all_sessions(c, (*user)->id);
    if (!ended) return {internal(ended.error())};
    return {ok(Json{{"email", email}})};
  });
  if (!outcome) co_return internal(outcome.error());
  co_return outcome->reply;
}

// Ends only the session the caller is signed in with; other sessions of the account stay. The
// route requires Access::kUser, which this handler relies on for ctx.user().
Reply logout(Ctx& ctx) {
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    if (auto ended = end_session(c, ctx.user().session_id); !ended) return internal(ended.error());
    return ok(Json{{"signed_out", true}});
  }));
}

}  // namespace

// The three password handlers are coroutines registered through deferred_route. Their lambdas
// capture pool and throttle by reference, so both must outlive the returned routes. Only logout
// requires a signed-in caller.
std::vector<Route> routes(PasswordPool& pool, SignInThrottle& throttle) {
  return {
      deferred_route(Method::kPost, "/api/v1/auth/register", Access::kPublic,
                     [&pool](Ctx& ctx) { return register_account(ctx, pool); }),
      {Method::kPost, "/api/v1/auth/resend-otp", Access::kPublic, resend_code},
      {Method::kPost, "/api/v1/auth/verify-otp", Access::kPublic, verify_code},
      deferred_route(Method::kPost, "/api/v1/auth/login", Access::kPublic,
                     [&pool, &throttle](Ctx& ctx) { return login(ctx, pool, throttle); }),
      {Method::kPost, "/api/v1/auth/refresh", Access::kPublic, refresh},
      {Method::kPost, "/api/v1/auth/forgot-password", Access::kPublic, forgot_password},
      deferred_route(Method::kPost, "/api/v1/auth/reset-password", Access::kPublic,
                     [&pool](Ctx& ctx) { return reset_password(ctx, pool); }),
      {Method::kPost, "/api/v1/auth/logout", Access::kUser, logout},
  };
}

}  // namespace korvi::service::auth
