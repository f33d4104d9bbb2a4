#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "live/peer.hpp"

namespace korvi::service::chat {

class Turn;

/// A person's conversation with one bot, or a group's conversation, while the service runs: who is
/// showing it and which turns run or wait. `mutex` guards everything mutable here and in its turns,
/// and is held while the conversation's rows are read or written, so history and live frames never
/// overlap or miss.
struct Room {
  std::string user_id;
  std::string agent_id;
  std::string org_id;
  /// Set for a group's conversation, which its people share; `user_id` and `agent_id` are empty.
  std::string group_id;

  std::mutex mutex;
  live::PeerList peers;
  std::shared_ptr<Turn> running;              ///< The turn producing frames now.
  std::deque<std::shared_ptr<Turn>> waiting;  ///< Turns accepted while another ran.
};

}  // namespace korvi::service::chat
