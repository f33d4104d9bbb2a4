#pragma once

#include <string>

#include "core/config.hpp"
#include "core/payment_standing.hpp"
#include "db/database.hpp"
#include "live/broadcaster.hpp"

namespace korvi::service {

/// What every handler may use; one per running service.
struct Services {
  const Config& config;
  db::Database& db;
  live::Broadcaster& live;         ///< Workspace and personal events go out through it.
  const PaymentStanding& payment;  ///< Billing's answers for the areas below it.
  std::string base_url;    ///< How this machine's browser reaches the service, for page links.
  std::string dummy_hash;  ///< Checked against for unknown accounts, so timing reveals nothing.
};

}  // namespace korvi::service
