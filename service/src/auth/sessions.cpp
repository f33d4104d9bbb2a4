/*
 * Stores and checks the sign-in tokens used by the auth routes. A session row holds the SHA-256
 * hex of its refresh token and the token's expiry. Each access token is its own row, keyed by its
 * hash and tied to a session and a user, so raw tokens are only returned and never stored.
 * start_session and renew_session both finish in issue_tokens, which builds the sign-in answer.
 * caller_for resolves an access token to a Caller, and the end_* functions delete session rows.
 * The database functions work on the connection passed in, inside the caller's transaction.
 */
#include "auth/sessions.hpp"

#include "core/crypto.hpp"
#include "core/time.hpp"
#include "db/query.hpp"

namespace korvi::service::auth {
namespace {

// Mints a new access token for an existing session and pairs it with the given refresh token. The
// expiry is now plus access_token_ttl_s seconds, so a setting of 900 gives now + 900000 ms.
Result<Json> issue_tokens(db::Connection& c, const Config& config, const User& user,
                          const std::string& session_id, std::string_view refresh) {
  const auto now = now_ms();
  const std::string access = new_token();
  // Spent access tokens of this session are dropped here, so the table stays small.
  auto swept = db::run(c, "DELETE FROM access_tokens WHERE session_id = ?1 AND expires_at <= ?2",
                       session_id, now);
  if (!swept) return swept.error();
  // Only the hash of the access token is stored. caller_for hashes the presented token the same
  // way to find this row.
  auto stored =
      db::run(c,
              "INSERT INTO access_tokens (token_hash, session_id, user_id, expires_at) "
              "VALUES (?1, ?2, ?3, ?4)",
              sha256_hex(access), session_id, user.id, now + config.access_token_ttl_s * 1000);
  if (!stored) return stored.error();
  return Json{{"access_token", access},
              {"refresh_token", refresh},
              {"token_type", "Bearer"},
              {"expires_in", config.access_token_ttl_s},
              {"user", user_json(user)}};
}

}  // namespace

// Creates a session with a fresh id and a refresh token that expires after refresh_token_ttl_s
// seconds, then issues the session's first access token.
Result<Json> start_session(db::Connection& c, const Config& config, const User& user) {
  const auto now = now_ms();
  const std::string session_id = new_id();
  const std::string refresh = new_token();
  auto made = db::run(c,
                      "INSERT INTO sessions (id, user_id, refresh_hash, refresh_expires_at, "
                      "created_at) VALUES (?1, ?2, ?3, ?4, ?5)",
                      session_id, user.id, sha256_hex(refresh),
                      now + config.refresh_token_ttl_s * 1000, now);
  if (!made) return made.error();
  return issue_tokens(c, config, user, session_id, refresh);
}

// The session is found by the refresh token's hash and must be unexpired, with a user that is not
// deleted. The user is then reloaded, the refresh token rotated, and a new access token issued. An
// unknown token and a vanished user both give an empty optional rather than an error.
Result<std::optional<Json>> renew_session(db::Connection& c, const Config& config,
                                          std::string_view refresh_token) {
  const auto now = now_ms();
  auto found = db::one(
      c,
      "SELECT s.id, s.user_id FROM sessions s JOIN users u ON u.id = s.user_id "
      "WHERE s.refresh_hash = ?1 AND s.refresh_expires_at > ?2 AND u.deleted_at IS NULL",
      [](const db::Statement& s) {
        return std::pair{s.text(0), s.text(1)};
      },
      sha256_hex(refresh_token), now);
  if (!found) return found.error();
  if (!*found) return std::optional<Json>{};
  const auto& [session_id, user_id] = **found;
  auto user = find_by_id(c, user_id);
  if (!user) return user.error();
  if (!*user) return std::optional<Json>{};
  // A refresh token is good for one renewal: the new one replaces it in the same row.
  const std::string refresh = new_token();
  // Rotating in place keeps the session id. issue_tokens and the end_* functions keep finding the
  // session by that id.
  auto rotated = db::run(c,
                         "UPDATE sessions SET refresh_hash = ?1, refresh_expires_at = ?2 "
                         "WHERE id = ?3",
                         sha256_hex(refresh), now + config.refresh_token_ttl_s * 1000, session_id);
  if (!rotated) return rotated.error();
  auto answer = issue_tokens(c, config, **user, session_id, refresh);
  if (!answer) return answer.error();
  return std::optional<Json>{std::move(*answer)};
}

// The prefix match is case-sensitive, and a header with nothing after the prefix also gives empty.
// So "Bearer abc" gives "abc", while "bearer abc" and "Bearer " both give empty.
std::string_view bearer_token(std::string_view authorization) {
  constexpr std::string_view kPrefix = "Bearer ";
  if (authorization.size() <= kPrefix.size() || !authorization.starts_with(kPrefix)) return {};
  return authorization.substr(kPrefix.size());
}

// Requires an unexpired token row and an undeleted user. Caller is filled with the user id, the
// email and the session id, in that order.
Result<std::optional<Caller>> caller_for(db::Connection& c, std::string_view access_token) {
  return db::one(
      c,
      "SELECT a.user_id, u.email, a.session_id FROM access_tokens a JOIN users u "
      "ON u.id = a.user_id WHERE a.token_hash = ?1 AND a.expires_at > ?2 AND u.deleted_at IS NULL",
      [](const db::Statement& s) {
        return Caller{s.text(0), s.text(1), s.text(2)};
      },
      sha256_hex(access_token), now_ms());
}

Result<void> end_session(db::Connection& c, std::string_view session_id) {
  auto done = db::run(c, "DELETE FROM sessions WHERE id = ?1", session_id);
  if (!done) return done.error();
  return {};
}

Result<void> end_all_sessions(db::Connection& c, std::string_view user_id) {
  auto done = db::run(c, "DELETE FROM sessions WHERE user_id = ?1", user_id);
  if (!done) return done.error();
  return {};
}

// The <> condition spares exactly one session. If kept_session_id is not one of the user's
// sessions, every session of the user ends.
Result<void> end_other_sessions(db::Connection& c, std::string_view user_id,
                                std::string_view kept_session_id) {
  auto done =
      db::run(c, "DELETE FROM sessions WHERE user_id = ?1 AND id <> ?2", user_id, kept_session_id);
  if (!done) return done.error();
  return {};
}

}  // namespace korvi::service::auth
