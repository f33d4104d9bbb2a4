/*
 * Reads and writes rows of the users table and shapes them into JSON for answers. Both lookups
 * share one column list and one row reader, so the positions in read must follow kColumns exactly.
 * The update helpers issue a single statement on the connection passed in. normalise_email and
 * password_problem hold the input rules the auth routes apply before touching the table.
 */
#include "auth/users.hpp"

#include "core/text.hpp"
#include "core/time.hpp"
#include "db/query.hpp"

namespace korvi::service::auth {
namespace {

constexpr std::string_view kColumns =
    "SELECT id, email, first_name, last_name, password_hash, verified, settings, created_at, "
    "deleted_at FROM users ";

// The column order matches kColumns. deleted_at is read with maybe_integer so that a NULL stays
// empty, which the rest of the code treats as not deleted.
User read(const db::Statement& s) {
  return User{s.text(0),    s.text(1), s.text(2),    s.text(3),         s.text(4),
              s.boolean(5), s.text(6), s.integer(7), s.maybe_integer(8)};
}

}  // namespace

Result<std::optional<User>> find_by_email(db::Connection& c, std::string_view email) {
  // The query is built once on first use. It compares the stored address exactly, so callers pass
  // the address through normalise_email first.
  static const std::string sql = std::string(kColumns) + "WHERE email = ?1";
  return db::one(c, sql, read, email);
}

Result<std::optional<User>> find_by_id(db::Connection& c, std::string_view id) {
  static const std::string sql = std::string(kColumns) + "WHERE id = ?1";
  return db::one(c, sql, read, id);
}

Result<void> rename_user(db::Connection& c, std::string_view id,
                         const std::optional<std::string>& first_name,
                         const std::optional<std::string>& last_name) {
  // COALESCE keeps a column's current value wherever its parameter is NULL.
  auto changed = db::run(c,
                         "UPDATE users SET first_name = COALESCE(?1, first_name), "
                         "last_name = COALESCE(?2, last_name) WHERE id = ?3",
                         first_name, last_name, id);
  if (!changed) return changed.error();
  return {};
}

Result<void> save_settings(db::Connection& c, std::string_view id, const Json& settings) {
  auto saved = db::run(c, "UPDATE users SET settings = ?1 WHERE id = ?2", settings.dump(), id);
  if (!saved) return saved.error();
  return {};
}

Result<void> mark_deleted(db::Connection& c, std::string_view id, std::int64_t at_ms) {
  auto marked = db::run(c, "UPDATE users SET deleted_at = ?1 WHERE id = ?2", at_ms, id);
  if (!marked) return marked.error();
  return {};
}

Json user_json(const User& u) {
  std::string name = u.first_name;
  // The first and last names are joined with a single space only when both are present: "Ada" and
  // "" gives "Ada", and "" and "King" gives "King".
  if (!u.last_name.empty()) name += (name.empty() ? "" : " ") + u.last_name;
  return {{"id", u.id},
          {"email", u.email},
          {"name", name},
          {"first_name", u.first_name},
          {"last_name", u.last_name},
          {"created_at", iso_time(u.created_at)}};
}

Json me_json(const User& u) {
  Json me = user_json(u);
  // The sign-in user object is extended with a nested profile object that repeats both names.
  me["profile"] = {{"first_name", u.first_name}, {"last_name", u.last_name}};
  return me;
}

std::string normalise_email(std::string_view email) {
  return ascii_lower(trim(email));
}

std::optional<std::string> password_problem(std::string_view password) {
  // The minimum is counted with utf16_length, but the maximum is counted in bytes. The auth routes
  // test the same 72-byte size to choose which reply to give.
  if (utf16_length(password) < 8) return "password must be at least 8 characters";
  if (password.size() > 72) return "password must be at most 72 bytes";
  return std::nullopt;
}

}  // namespace korvi::service::auth
