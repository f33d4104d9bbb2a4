/*
 * Helpers for lists of weak peer pointers: one sends a frame to the peers still alive, the other
 * adds a peer once while pruning the ones that have gone.
 */
#include "live/peer.hpp"

#include <algorithm>

namespace korvi::service::live {

void deliver_all(const PeerList& peers, const std::shared_ptr<const std::string>& frame) {
  for (const auto& weak : peers) {
    // A peer freed after the list was copied fails to lock and is skipped.
    if (auto peer = weak.lock()) peer->deliver(frame);
  }
}

void add_peer(PeerList& peers, const std::shared_ptr<Peer>& peer) {
  std::erase_if(peers, [](const std::weak_ptr<Peer>& w) { return w.expired(); });
  const bool known = std::any_of(peers.begin(), peers.end(),
                                 [&](const std::weak_ptr<Peer>& w) { return w.lock() == peer; });
  if (!known) peers.push_back(peer);
}

}  // namespace korvi::service::live
