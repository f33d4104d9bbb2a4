#pragma once

#include <string>

#include "core/services.hpp"
#include "http/reply.hpp"

namespace korvi::service::notifications {

/// Where a bot's turn happens: the person, the workspace, the bot and the turn.
struct TurnPlace {
  std::string user_id;
  std::string org_id;
  std::string agent_id;
  std::string bot_name;
  std::string turn_id;
};

/// A bot asks the person for a yes (a permission or payment request) or for answers (a question).
void on_request(Services& svc, const TurnPlace& at, const Json& request, bool question);
/// A bot's turn ended in an error.
void on_failure(Services& svc, const TurnPlace& at, const std::string& message);
/// A bot replied while nobody had its conversation open.
void on_unseen_reply(Services& svc, const TurnPlace& at, const std::string& text);

}  // namespace korvi::service::notifications
