#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace korvi::service::chat {

class Turn;

/// One end of a chat socket as the shared state sees it.
class Peer {
 public:
  virtual ~Peer() = default;
  /// Queues a frame for this connection; safe from any thread.
  virtual void deliver(std::shared_ptr<const std::string> frame) = 0;
};

/// Peers to send to, copied under a lock so the sending happens outside it.
using PeerList = std::vector<std::weak_ptr<Peer>>;

/// Sends `frame` to every peer still connected.
void deliver_all(const PeerList& peers, const std::shared_ptr<const std::string>& frame);

/// Adds `peer` unless it is there already; drops peers that have gone.
void add_peer(PeerList& peers, const std::shared_ptr<Peer>& peer);

/// A person's conversation with one bot while the service runs: who is showing it and which turns
/// run or wait. `mutex` guards everything mutable here and in its turns, and is held while the
/// conversation's rows are read or written, so history and live frames never overlap or miss.
struct Room {
  std::string user_id;
  std::string agent_id;
  std::string org_id;

  std::mutex mutex;
  PeerList peers;
  std::shared_ptr<Turn> running;              ///< The turn producing frames now.
  std::deque<std::shared_ptr<Turn>> waiting;  ///< Turns accepted while another ran.
};

}  // namespace korvi::service::chat
