#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "db/database.hpp"
#include "korvi/common/result.hpp"

namespace korvi::service::voice {

/// A person's voice settings, shared by all their bots.
struct Settings {
  std::string language = "auto";              ///< "auto" or a language code.
  std::map<std::string, std::string> voices;  ///< Bot id to voice id.
};

/// The person's settings, or the defaults when they never changed any.
Result<Settings> settings_of(db::Connection& c, std::string_view user_id);

/// Stores the person's settings whole.
Result<void> save_settings(db::Connection& c, std::string_view user_id, const Settings& s);

}  // namespace korvi::service::voice
