/*
 * Keeps the voice sessions in an in-memory map keyed by session id, guarded by a single mutex that
 * each method takes for its whole run. Lookups by id also check the owner, so another person's
 * session looks missing. Lookups by speech-to-text token scan every session instead. Refreshing a
 * session replaces its token. Expired sessions are pruned only when a new one is opened.
 */
#include "voice/sessions.hpp"

#include <utility>

#include "core/crypto.hpp"

namespace korvi::service::voice {

Session Sessions::open(std::string user_id, std::string agent_id, std::string language,
                       std::int64_t now) {
  // Expiry is kept in milliseconds: opened at now = 1,000,000 it ends at 1,600,000, which is 600 s
  // later.
  Session made{new_id(),    std::move(user_id),        std::move(agent_id), std::move(language),
               new_token(), now + (kMaxSeconds * 1000)};
  const std::scoped_lock hold(lock_);
  drop_expired(now);
  sessions_.emplace(made.id, made);
  return made;
}

Lookup Sessions::find(std::string_view id, std::string_view user_id, std::int64_t now,
                      Session* out) {
  const std::scoped_lock hold(lock_);
  auto it = sessions_.find(id);
  // Someone else's session is reported as missing, so a caller cannot learn that it exists.
  if (it == sessions_.end() || it->second.user_id != user_id) return Lookup::kMissing;
  // A session counts as expired from its expires_at millisecond onward.
  if (it->second.expires_at <= now) return Lookup::kExpired;
  if (out != nullptr) *out = it->second;
  return Lookup::kFound;
}

Lookup Sessions::find_stt(std::string_view token, std::int64_t now, Session* out) {
  const std::scoped_lock hold(lock_);
  for (const auto& [id, session] : sessions_) {
    // Tokens are compared in constant time, and each session is checked until one matches.
    if (!equal_constant_time(session.stt_token, token)) continue;
    if (out != nullptr) *out = session;
    // The session is copied out even when expired, so the caller can still tell its owner why it
    // ended.
    return session.expires_at <= now ? Lookup::kExpired : Lookup::kFound;
  }
  return Lookup::kMissing;
}

std::optional<Session> Sessions::refresh_stt(std::string_view id, std::string_view user_id,
                                             std::optional<std::string> language,
                                             std::int64_t now) {
  const std::scoped_lock hold(lock_);
  auto it = sessions_.find(id);
  // An expired session gets no new token, so a refresh cannot give a session that has run out a
  // new address.
  if (it == sessions_.end() || it->second.user_id != user_id || it->second.expires_at <= now) {
    return std::nullopt;
  }
  it->second.stt_token = new_token();
  if (language) it->second.language = std::move(*language);
  return it->second;
}

bool Sessions::end(std::string_view id, std::string_view user_id) {
  const std::scoped_lock hold(lock_);
  auto it = sessions_.find(id);
  if (it == sessions_.end() || it->second.user_id != user_id) return false;
  sessions_.erase(it);
  return true;
}

void Sessions::drop_expired(std::int64_t now) {
  // Expired sessions stay a while so that late calls learn the session ran out rather than that
  // it never existed; an hour later they are forgotten.
  constexpr std::int64_t kRemembered = 3600LL * 1000;
  // A session that expired at T is removed once now reaches T + 3,600,000.
  std::erase_if(sessions_,
                [&](const auto& entry) { return entry.second.expires_at + kRemembered <= now; });
}

}  // namespace korvi::service::voice
