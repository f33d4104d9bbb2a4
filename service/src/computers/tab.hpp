#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "computers/viewer.hpp"

namespace korvi::service::computers {

/// Whose tab it is or who controls it, when it is the person rather than a bot.
inline constexpr std::string_view kUser = "user";

/// One browser tab of a computer: a DevTools target with its attached session.
struct Tab {
  std::string id;       ///< The target id.
  std::string session;  ///< The flat DevTools session attached to the target.
  std::string owner;    ///< "user" or the owning bot's id.
  std::string label;    ///< The owning bot's name.
  std::string short_label;
  std::string controller;       ///< "user" while a person has taken control, else the owner.
  std::string controller_user;  ///< The person in control of a bot's tab.
  std::string title;
  std::string url = "about:blank";
  std::int64_t last_active_ms = 0;  ///< Wall clock, for the status.
  std::int64_t idle_since_ms = 0;   ///< Steady clock, for closing idle bot tabs.
  std::vector<std::weak_ptr<Viewer>> viewers;
  bool casting = false;
  std::shared_ptr<const std::string> last_frame;

  bool bot_owned() const { return owner != kUser; }
  /// Whether `user_id` may click, type and navigate here: on a bot's tab only the person who
  /// took it over; on a person's tab any member of the workspace.
  bool controlled_by(std::string_view user_id) const {
    return bot_owned() ? controller == kUser && controller_user == user_id : true;
  }
};

/// The tab as the status and `tab` messages give it.
nlohmann::json tab_json(const Tab& tab);

}  // namespace korvi::service::computers
