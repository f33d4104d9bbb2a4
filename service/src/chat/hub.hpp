#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "chat/bot_engine.hpp"
#include "chat/room.hpp"
#include "chat/turn_events.hpp"
#include "core/services.hpp"
#include "groups/events.hpp"

namespace korvi::service::chat {

class Turn;
struct ActionCtx;

/// Takes the socket actions of a conversation another area keeps, with the action's name.
using ConversationHandler = std::function<void(ActionCtx& ctx, std::string_view action)>;

/// Shared state of every chat socket: conversation rooms and their running turns. Its own lock is
/// never held while a room's lock is taken.
class Hub {
 public:
  Hub(boost::asio::any_io_executor executor, Services& services, BotEngine& engine);

  Services& services() { return svc_; }
  BotEngine& engine() { return engine_; }
  boost::asio::any_io_executor executor() const { return executor_; }
  /// What turns announce as they go, for the areas that follow them.
  TurnEvents& events() { return events_; }

  /// The room of a group's conversation, made on first use.
  std::shared_ptr<Room> group_room(const std::string& group_id, const std::string& org_id);
  /// Where the groups area says who left a group; the hub then stops sending them its frames.
  groups::Departures& departures() { return departures_; }

  /// The room of `user_id`'s conversation with the bot `agent_id`, made on first use.
  std::shared_ptr<Room> room(const std::string& user_id, const std::string& agent_id,
                             const std::string& org_id);

  /// Whether `room` takes another turn now. Needs the room's lock held.
  bool accepts_locked(const Room& room) const;
  /// Registers a new turn in `room` and starts it, or queues it behind the running one. Needs the
  /// room's lock held.
  void add_turn_locked(Room& room, const std::shared_ptr<Turn>& turn);
  /// Registers `turn` as the next of `room` to run, ahead of any waiting turns. Needs the room's
  /// lock held, and a running turn in the room.
  void put_first_locked(Room& room, const std::shared_ptr<Turn>& turn);
  /// The running or waiting turn with this id.
  std::shared_ptr<Turn> find_turn(const std::string& id);
  /// Forgets a finished turn and returns the room's next one to start, if any. Needs the room's
  /// lock held.
  std::shared_ptr<Turn> finish_turn_locked(Room& room, const std::string& id);

  /// Hands every action addressed by `field` alone (say `routine_id`) to `handler`: the area that
  /// keeps those conversations answers them. Set up before the service takes connections.
  void handle_conversations(std::string field, ConversationHandler handler);
  /// The handler of the one addressing field `frame` carries, when another area keeps it.
  const ConversationHandler* handler_for(const Json& frame) const;

 private:
  void depart(const groups::Departure& d);

  boost::asio::any_io_executor executor_;
  Services& svc_;
  BotEngine& engine_;
  TurnEvents events_;
  groups::Departures departures_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<Room>> rooms_;
  std::unordered_map<std::string, std::shared_ptr<Turn>> turns_;
  std::vector<std::pair<std::string, ConversationHandler>> handlers_;
};

}  // namespace korvi::service::chat
