/*
 * Creates the demo account on first start, then seeds the marketplace templates and prints how to
 * sign in on every start. seed looks up the normalised demo email. Only when no user has that
 * email does it hash the configured password and run add_everything inside db.write.
 * add_everything inserts the user, a team organisation, an owner membership, a subscription and
 * one agent per kBots entry, all sharing one timestamp. The templates step and the printout run
 * whether or not the account was just made.
 */
#include "demo/seed.hpp"

#include <array>
#include <iostream>

#include "auth/users.hpp"
#include "core/crypto.hpp"
#include "core/time.hpp"
#include "db/query.hpp"
#include "demo/marketplace_templates.hpp"
#include "http/reply.hpp"

namespace korvi::service::demo {
namespace {

struct Bot {
  std::string_view name, role;
};
// Each entry becomes one agents row in the new workspace, with the name and role given here.
constexpr auto kBots = std::to_array<Bot>({
    {"Nova", "Outbound sales"},
    {"Pim", "Inbox"},
    {"Rhea", "Research"},
});

// Adds the account, its workspace, a running subscription and the bots in one transaction.
Result<void> add_everything(db::Connection& c, const Config& config, const std::string& hash) {
  const auto now = now_ms();
  const auto user_id = new_id();
  const auto org_id = new_id();
  const auto email = auth::normalise_email(config.demo_email);
  // The braced list runs every statement, in order, before any result is checked. A failed insert
  // therefore does not stop the later ones, and the loop below returns the first failure in listed
  // order.
  auto steps = {
      db::run(c,
              "INSERT INTO users (id, email, first_name, last_name, password_hash, verified, "
              "created_at) VALUES (?1, ?2, 'Demo', 'User', ?3, 1, ?4)",
              user_id, email, hash, now),
      db::run(c,
              "INSERT INTO organizations (id, name, type, created_at) VALUES (?1, ?2, 'TEAM', ?3)",
              org_id, "Demo Workspace", now),
      db::run(c,
              "INSERT INTO members (id, org_id, user_id, role, status, invited_at, joined_at) "
              "VALUES (?1, ?2, ?3, 'OWNER', 'ACTIVE', ?4, ?4)",
              new_id(), org_id, user_id, now),
      db::run(c,
              "INSERT INTO subscriptions (id, org_id, plan_id, status, seats, amount_per_seat, "
              "currency, country, current_period_end, created_at) "
              "SELECT ?1, ?2, id, 'ACTIVE', 5, amount, currency, 'US', ?3, ?4 FROM plans "
              "WHERE id = 'team-monthly'",
              new_id(), org_id, now + 30 * kDayMs, now),
  };
  for (const auto& step : steps) {
    if (!step) return step.error();
  }
  for (const auto& bot : kBots) {
    auto added = db::run(c,
                         "INSERT INTO agents (id, org_id, name, role, created_at) "
                         "VALUES (?1, ?2, ?3, ?4, ?5)",
                         new_id(), org_id, bot.name, bot.role, now);
    if (!added) return added.error();
  }
  return {};
}

}  // namespace

Result<void> seed(Services& svc) {
  const auto email = auth::normalise_email(svc.config.demo_email);
  auto conn = svc.db.connection();
  if (!conn) return conn.error();
  // An error from the lookup aborts seeding. An empty result means the account is missing and must
  // be created.
  auto existing = auth::find_by_email(**conn, email);
  if (!existing) return existing.error();
  if (!*existing) {
    auto hash = hash_password(svc.config.demo_password, svc.config.hash_cost);
    if (!hash) return hash.error();
    auto added =
        svc.db.write([&](db::Connection& c) { return add_everything(c, svc.config, *hash); });
    if (!added) return added.error();
    // The write succeeded, but add_everything itself returned an error.
    if (!*added) return added->error();
  }
  // Runs even when the account already existed, so templates added to kOfficial reach existing
  // databases on the next start.
  if (auto templates = seed_templates(svc); !templates) return templates.error();
  std::cout << "demo: sign in at " << svc.base_url << " as " << email << " with the password "
            << svc.config.demo_password << " (set with --demo-email and --demo-password)"
            << std::endl;
  return {};
}

}  // namespace korvi::service::demo
