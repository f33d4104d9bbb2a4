/*
 * Keeps two registries behind one mutex: workspace subscribers keyed by org id, each tagged with
 * the user it belongs to, and each person's connections keyed by user id. Entries hold weak
 * pointers, so a closed connection expires and is pruned the next time its list is touched.
 * Senders copy the peers that should hear a frame while holding the lock, release it, and only
 * then call deliver_all, serialising the frame once into a shared string that every peer receives.
 */
#include "live/broadcaster.hpp"

#include <algorithm>
#include <iostream>
#include <set>

namespace korvi::service::live {

Broadcaster::Broadcaster(Members members) : members_(std::move(members)) {}

void Broadcaster::subscribe(const std::string& org_id, const std::string& user_id,
                            const std::shared_ptr<Peer>& peer) {
  std::lock_guard lock(mutex_);
  auto& list = subscribers_[org_id];
  // Pruning on every subscribe keeps the list from growing with connections that closed without
  // saying so.
  std::erase_if(list, [](const Subscriber& s) { return s.peer.expired(); });
  // Comparing the locked pointer finds the same connection subscribing twice, so it still gets one
  // copy of each event; a repeat keeps the user id it first came with.
  const bool known = std::any_of(list.begin(), list.end(),
                                 [&](const Subscriber& s) { return s.peer.lock() == peer; });
  if (!known) list.push_back({user_id, peer});
}

void Broadcaster::publish(const std::string& org_id, nlohmann::json frame) {
  // Membership is checked when the event goes out, so someone removed from the workspace after
  // subscribing hears nothing more from it.
  auto ids = members_(org_id);
  // members_ runs before the mutex is taken, so the database lookup never holds up subscribers or
  // other senders.
  if (!ids) {
    std::cerr << "live: cannot publish: " << ids.error().message << "\n";
    return;
  }
  const std::set<std::string> members(ids->begin(), ids->end());
  PeerList peers;
  {
    std::lock_guard lock(mutex_);
    auto it = subscribers_.find(org_id);
    // Nobody ever subscribed to this workspace, so there is no one to send to.
    if (it == subscribers_.end()) return;
    std::erase_if(it->second, [](const Subscriber& s) { return s.peer.expired(); });
    for (const auto& s : it->second) {
      // Subscribers who are no longer members are skipped but stay in the list.
      if (members.contains(s.user_id)) peers.push_back(s.peer);
    }
  }
  // Set after the caller built the frame, so it overrides any org_id already in it.
  frame["org_id"] = org_id;
  deliver_all(peers, std::make_shared<const std::string>(frame.dump()));
}

void Broadcaster::attach(const std::string& user_id, const std::shared_ptr<Peer>& peer) {
  std::lock_guard lock(mutex_);
  add_peer(person_peers_[user_id], peer);
}

void Broadcaster::send_to_person(const std::string& user_id, const nlohmann::json& frame) {
  PeerList peers;
  {
    std::lock_guard lock(mutex_);
    auto it = person_peers_.find(user_id);
    if (it == person_peers_.end()) return;
    std::erase_if(it->second, [](const std::weak_ptr<Peer>& p) { return p.expired(); });
    // A person whose connections have all closed is dropped from the map entirely.
    if (it->second.empty()) {
      person_peers_.erase(it);
      return;
    }
    // Copied so the delivery below runs without the lock.
    peers = it->second;
  }
  deliver_all(peers, std::make_shared<const std::string>(frame.dump()));
}

}  // namespace korvi::service::live
