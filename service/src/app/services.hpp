#pragma once

#include <string>

#include "app/config.hpp"
#include "db/database.hpp"

namespace korvi::service {

/// What every handler may use; one per running service.
struct Services {
  const Config& config;
  db::Database& db;
  std::string base_url;    ///< How this machine's browser reaches the service, for page links.
  std::string dummy_hash;  ///< Checked against for unknown accounts, so timing reveals nothing.
};

}  // namespace korvi::service
