#pragma once

#include <optional>
#include <string_view>

#include "auth/users.hpp"
#include "core/config.hpp"
#include "http/context.hpp"

namespace korvi::service::auth {

/// Starts a session for `user` and returns the sign-in answer. Runs inside a write transaction.
Result<Json> start_session(db::Connection& c, const Config& config, const User& user);

/// Replaces the refresh token of the session holding `refresh_token` and issues a new access
/// token; nothing when the token is unknown, spent or expired.
Result<std::optional<Json>> renew_session(db::Connection& c, const Config& config,
                                          std::string_view refresh_token);

/// The token of an "Authorization: Bearer <token>" header; empty when the header is not one.
std::string_view bearer_token(std::string_view authorization);

/// The caller an access token belongs to, when it is valid now.
Result<std::optional<Caller>> caller_for(db::Connection& c, std::string_view access_token);

/// Ends one session, or every session of a user.
Result<void> end_session(db::Connection& c, std::string_view session_id);
Result<void> end_all_sessions(db::Connection& c, std::string_view user_id);
/// Ends every session of a user except `kept_session_id`.
Result<void> end_other_sessions(db::Connection& c, std::string_view user_id,
                                std::string_view kept_session_id);

}  // namespace korvi::service::auth
