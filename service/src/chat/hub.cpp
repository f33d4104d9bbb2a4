#include "chat/hub.hpp"

#include <algorithm>
#include <iostream>
#include <set>

#include "chat/turn.hpp"
#include "workspaces/store.hpp"

namespace korvi::service::chat {
namespace {

// Turns a conversation may hold waiting behind the running one; more is someone flooding.
constexpr std::size_t kMaxWaiting = 8;

}  // namespace

Hub::Hub(boost::asio::any_io_executor executor, Services& services, BotEngine& engine)
    : executor_(std::move(executor)), svc_(services), engine_(engine) {}

std::shared_ptr<Room> Hub::room(const std::string& user_id, const std::string& agent_id,
                                const std::string& org_id) {
  std::lock_guard lock(mutex_);
  auto& slot = rooms_[user_id + "/" + agent_id];
  if (!slot) {
    slot = std::make_shared<Room>();
    slot->user_id = user_id;
    slot->agent_id = agent_id;
    slot->org_id = org_id;
  }
  return slot;
}

bool Hub::accepts_locked(const Room& room) const {
  return !room.running || room.waiting.size() < kMaxWaiting;
}

void Hub::add_turn_locked(Room& room, const std::shared_ptr<Turn>& turn) {
  {
    std::lock_guard lock(mutex_);
    turns_[turn->id()] = turn;
  }
  if (room.running) {
    room.waiting.push_back(turn);
  } else {
    room.running = turn;
    turn->start();
  }
}

std::shared_ptr<Turn> Hub::find_turn(const std::string& id) {
  std::lock_guard lock(mutex_);
  auto it = turns_.find(id);
  return it == turns_.end() ? nullptr : it->second;
}

std::shared_ptr<Turn> Hub::finish_turn_locked(Room& room, const std::string& id) {
  {
    std::lock_guard lock(mutex_);
    turns_.erase(id);
  }
  room.running.reset();
  if (room.waiting.empty()) return nullptr;
  room.running = room.waiting.front();
  room.waiting.pop_front();
  return room.running;
}

void Hub::subscribe(const std::string& org_id, const std::string& user_id,
                    const std::shared_ptr<Peer>& peer) {
  std::lock_guard lock(mutex_);
  auto& list = subscribers_[org_id];
  std::erase_if(list, [](const Subscriber& s) { return s.peer.expired(); });
  const bool known = std::any_of(list.begin(), list.end(),
                                 [&](const Subscriber& s) { return s.peer.lock() == peer; });
  if (!known) list.push_back({user_id, peer});
}

void Hub::publish(const std::string& org_id, Json frame) {
  // Membership is checked when the event goes out, so someone removed from the workspace after
  // subscribing hears nothing more from it.
  std::set<std::string> members;
  auto conn = svc_.db.connection();
  if (!conn) {
    std::cerr << "chat: cannot publish: " << conn.error().message << "\n";
    return;
  }
  auto ids = workspaces::active_member_ids(**conn, org_id);
  if (!ids) {
    std::cerr << "chat: cannot publish: " << ids.error().message << "\n";
    return;
  }
  members.insert(ids->begin(), ids->end());
  PeerList peers;
  {
    std::lock_guard lock(mutex_);
    auto it = subscribers_.find(org_id);
    if (it == subscribers_.end()) return;
    std::erase_if(it->second, [](const Subscriber& s) { return s.peer.expired(); });
    for (const auto& s : it->second) {
      if (members.contains(s.user_id)) peers.push_back(s.peer);
    }
  }
  frame["org_id"] = org_id;
  deliver_all(peers, std::make_shared<const std::string>(frame.dump()));
}

void Hub::attach_user(const std::string& user_id, const std::shared_ptr<Peer>& peer) {
  std::lock_guard lock(mutex_);
  add_peer(user_peers_[user_id], peer);
}

void Hub::send_to_user(const std::string& user_id, const Json& frame) {
  PeerList peers;
  {
    std::lock_guard lock(mutex_);
    auto it = user_peers_.find(user_id);
    if (it == user_peers_.end()) return;
    std::erase_if(it->second, [](const std::weak_ptr<Peer>& p) { return p.expired(); });
    if (it->second.empty()) {
      user_peers_.erase(it);
      return;
    }
    peers = it->second;
  }
  deliver_all(peers, std::make_shared<const std::string>(frame.dump()));
}

}  // namespace korvi::service::chat
