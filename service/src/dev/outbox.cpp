/*
 * Stores an email as an outbox row stamped with the current time in milliseconds, and passes back
 * any database error from the insert.
 */
#include "dev/outbox.hpp"

#include "core/time.hpp"
#include "db/query.hpp"

namespace korvi::service::dev {

Result<void> queue_mail(db::Connection& c, std::string_view to, std::string_view subject,
                        std::string_view body) {
  auto done =
      db::run(c, "INSERT INTO outbox (to_addr, subject, body, created_at) VALUES (?1, ?2, ?3, ?4)",
              to, subject, body, now_ms());
  if (!done) return done.error();
  return {};
}

}  // namespace korvi::service::dev
