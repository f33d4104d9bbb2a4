#pragma once

#include <optional>
#include <string>

#include "db/sqlite.hpp"
#include "http/reply.hpp"

namespace korvi::service::auth {

/// A row of the users table.
struct User {
  std::string id;
  std::string email;
  std::string first_name;
  std::string last_name;
  std::string password_hash;
  bool verified = false;
  std::string settings;
  std::int64_t created_at = 0;
  std::optional<std::int64_t> deleted_at;
};

/// How long a deleted account can still be brought back by signing in.
inline constexpr std::int64_t kRestoreWindowMs = 30LL * 24 * 60 * 60 * 1000;

/// The user with this (normalised) address.
Result<std::optional<User>> find_by_email(db::Connection& c, std::string_view email);
/// The user with this id.
Result<std::optional<User>> find_by_id(db::Connection& c, std::string_view id);

/// Changes the names that are given, keeping the others. Runs inside a write.
Result<void> rename_user(db::Connection& c, std::string_view id,
                         const std::optional<std::string>& first_name,
                         const std::optional<std::string>& last_name);
/// Replaces the person's settings with `settings` (a JSON object). Runs inside a write.
Result<void> save_settings(db::Connection& c, std::string_view id, const Json& settings);
/// Marks the account deleted at `at_ms`; it can be restored within kRestoreWindowMs.
Result<void> mark_deleted(db::Connection& c, std::string_view id, std::int64_t at_ms);

/// The user object of sign-in answers.
Json user_json(const User& u);
/// The answer of GET /api/v1/me.
Json me_json(const User& u);

/// Normalises an address for storage and lookup: trimmed and lower-cased.
std::string normalise_email(std::string_view email);

/// Why a new password is refused (fewer than 8 characters, more than 72 bytes), or nothing.
std::optional<std::string> password_problem(std::string_view password);

}  // namespace korvi::service::auth
