#pragma once

#include <optional>
#include <string>

#include "core/events.hpp"
#include "http/reply.hpp"

namespace korvi::service::chat {

/// Where a bot's turn happens: the person, the workspace, the bot and the turn.
struct TurnPlace {
  std::string user_id;
  std::string org_id;
  std::string agent_id;
  std::string bot_name;
  std::string turn_id;
  std::string group_id;  ///< Set when the turn is in a group's conversation.
};

/// A turn asked the person for a yes (a permission or payment request) or for answers.
struct TurnAsked {
  TurnPlace place;
  const Json& request;    ///< The request frame as it went out.
  bool question = false;  ///< An input request rather than a permission request.
};

/// A turn ended, after its reply was stored and its last frame sent.
struct TurnFinished {
  TurnPlace place;
  std::optional<std::string> message_id;  ///< The stored reply, when there was one to keep.
  std::string text;                       ///< The reply's text.
  std::optional<std::string> failure;     ///< The text for the person when the turn failed.
  bool watched = false;                   ///< Someone had the conversation open when it ended.
};

/// The events of every turn, for the areas that follow them.
struct TurnEvents {
  Events<TurnAsked> asked;
  Events<TurnFinished> finished;
};

}  // namespace korvi::service::chat
