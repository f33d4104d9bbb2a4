#pragma once

#include <memory>
#include <string>
#include <vector>

namespace korvi::service::live {

/// One end of a live socket as the shared state sees it.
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

}  // namespace korvi::service::live
