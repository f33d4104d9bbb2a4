#pragma once

#include <string>

#include "app/config.hpp"
#include "db/database.hpp"

namespace korvi::service {

namespace chat {
class Hub;
}

/// What every handler may use; one per running service.
struct Services {
  const Config& config;
  db::Database& db;
  std::string base_url;       ///< How this machine's browser reaches the service, for page links.
  std::string dummy_hash;     ///< Checked against for unknown accounts, so timing reveals nothing.
  chat::Hub* chat = nullptr;  ///< The chat socket's shared state; change events go out through it.
};

}  // namespace korvi::service
