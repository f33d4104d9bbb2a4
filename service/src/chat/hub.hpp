#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/services.hpp"
#include "chat/bot_engine.hpp"
#include "chat/room.hpp"

namespace korvi::service::chat {

class Turn;

/// Shared state of every chat socket: conversation rooms, running turns and workspace
/// subscriptions. Its own lock is never held while a room's lock is taken.
class Hub {
 public:
  Hub(boost::asio::any_io_executor executor, Services& services, BotEngine& engine);

  Services& services() { return svc_; }
  BotEngine& engine() { return engine_; }
  boost::asio::any_io_executor executor() const { return executor_; }

  /// The room of `user_id`'s conversation with the bot `agent_id`, made on first use.
  std::shared_ptr<Room> room(const std::string& user_id, const std::string& agent_id,
                             const std::string& org_id);

  /// Whether `room` takes another turn now. Needs the room's lock held.
  bool accepts_locked(const Room& room) const;
  /// Registers a new turn in `room` and starts it, or queues it behind the running one. Needs the
  /// room's lock held.
  void add_turn_locked(Room& room, const std::shared_ptr<Turn>& turn);
  /// The running or waiting turn with this id.
  std::shared_ptr<Turn> find_turn(const std::string& id);
  /// Forgets a finished turn and returns the room's next one to start, if any. Needs the room's
  /// lock held.
  std::shared_ptr<Turn> finish_turn_locked(Room& room, const std::string& id);

  /// Sends `user_id`'s connection `peer` the change events of `org_id` from now on.
  void subscribe(const std::string& org_id, const std::string& user_id,
                 const std::shared_ptr<Peer>& peer);
  /// Sends `frame` (its `org_id` is set here) to every subscriber of the workspace who is still
  /// an active member of it.
  void publish(const std::string& org_id, Json frame);

  /// Remembers `peer` as one of `user_id`'s connections, for frames meant for the person.
  void attach_user(const std::string& user_id, const std::shared_ptr<Peer>& peer);
  /// Sends `frame` to every connection of the person.
  void send_to_user(const std::string& user_id, const Json& frame);

 private:
  struct Subscriber {
    std::string user_id;
    std::weak_ptr<Peer> peer;
  };

  boost::asio::any_io_executor executor_;
  Services& svc_;
  BotEngine& engine_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<Room>> rooms_;
  std::unordered_map<std::string, std::shared_ptr<Turn>> turns_;
  std::unordered_map<std::string, std::vector<Subscriber>> subscribers_;
  std::unordered_map<std::string, PeerList> user_peers_;
};

}  // namespace korvi::service::chat
