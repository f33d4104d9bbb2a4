/*
 * Lists a workspace's paid top-ups as purchase time and credit percent, oldest first, with rowid
 * settling ties between equal purchase times.
 */
#include "billing/top_ups.hpp"

#include "db/query.hpp"

namespace korvi::service::billing {

Result<std::vector<TopUpCredit>> top_up_credits(db::Connection& c, std::string_view org_id) {
  return db::all(
      c,
      "SELECT created_at, credit_percent FROM top_ups WHERE org_id = ?1 "
      "ORDER BY created_at, rowid",
      [](const db::Statement& s) {
        return TopUpCredit{s.integer(0), s.integer(1)};
      },
      org_id);
}

}  // namespace korvi::service::billing
