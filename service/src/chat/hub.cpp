/*
 * Keeps rooms keyed by conversation and an index of live turns by id under the hub's mutex, while
 * each room's running turn and queue change only under that room's mutex, which callers hold for
 * the *_locked methods. The hub's lock is taken inside a room's lock, never the reverse. A turn
 * added to an idle room starts at once; finish_turn_locked hands back the next waiting one.
 * Departures drop a leaver's connections, or every connection and turn of a deleted group.
 */
#include "chat/hub.hpp"

#include "chat/group_actions.hpp"
#include "chat/socket_session.hpp"
#include "chat/turn.hpp"

namespace korvi::service::chat {
namespace {

// Turns a conversation may hold waiting behind the running one; more is someone flooding.
constexpr std::size_t kMaxWaiting = 8;

}  // namespace

Hub::Hub(boost::asio::any_io_executor executor, Services& services, BotEngine& engine)
    : executor_(std::move(executor)), svc_(services), engine_(engine) {
  departures_.subscribe([this](const groups::Departure& d) { depart(d); });
  // Frames addressed by group_id are routed to group_action through the same handler table other
  // areas use.
  handle_conversations("group_id", group_action);
}

std::shared_ptr<Room> Hub::group_room(const std::string& group_id, const std::string& org_id) {
  std::lock_guard lock(mutex_);
  // Group keys are prefixed to keep them apart from one-to-one keys, which join user and agent ids
  // with a slash.
  auto& slot = rooms_["group:" + group_id];
  if (!slot) {
    slot = std::make_shared<Room>();
    slot->group_id = group_id;
    slot->org_id = org_id;
  }
  return slot;
}

void Hub::depart(const groups::Departure& d) {
  // The room is copied out and the hub's lock released before the room's lock is taken, keeping
  // the lock order.
  std::shared_ptr<Room> room;
  {
    std::lock_guard lock(mutex_);
    auto it = rooms_.find("group:" + d.group_id);
    if (it == rooms_.end()) return;
    room = it->second;
  }
  std::vector<std::shared_ptr<Turn>> stopping;
  {
    std::lock_guard lock(room->mutex);
    // Connections are told apart by whose they are; the next frame of the group already skips
    // the one who left.
    std::erase_if(room->peers, [&](const std::weak_ptr<live::Peer>& weak) {
      auto socket = std::dynamic_pointer_cast<SocketSession>(weak.lock());
      // An empty user_id means the group itself is gone, so every connection is dropped; dead
      // connections and non-socket peers are removed either way.
      return !socket || d.user_id.empty() || socket->owner() == d.user_id;
    });
    if (d.user_id.empty()) {
      // Turns are only collected here and stopped after the room's lock is released.
      if (room->running) stopping.push_back(room->running);
      stopping.insert(stopping.end(), room->waiting.begin(), room->waiting.end());
    }
  }
  // A deleted group's turns end with nobody to hear them.
  for (const auto& turn : stopping) turn->stop(true);
}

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
  // With a turn running and 8 waiting, a ninth is refused; an idle room always accepts.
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

void Hub::put_first_locked(Room& room, const std::shared_ptr<Turn>& turn) {
  {
    std::lock_guard lock(mutex_);
    turns_[turn->id()] = turn;
  }
  // room.running is left alone; the turn runs only once finish_turn_locked promotes it.
  room.waiting.push_front(turn);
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
  // The promoted turn is returned, not started; starting it is the caller's part.
  room.running.reset();
  if (room.waiting.empty()) return nullptr;
  room.running = room.waiting.front();
  room.waiting.pop_front();
  return room.running;
}

void Hub::handle_conversations(std::string field, ConversationHandler handler) {
  handlers_.emplace_back(std::move(field), std::move(handler));
}

const ConversationHandler* Hub::handler_for(const Json& frame) const {
  const ConversationHandler* found = nullptr;
  int fields = 0;
  // Exactly one of the three addressing fields must be present; none or two get no handler. When
  // handlers share a field, the last registered wins.
  for (const char* field : {"agent_id", "routine_id", "group_id"}) fields += frame.contains(field);
  if (fields != 1) return nullptr;
  for (const auto& [field, handler] : handlers_) {
    if (frame.contains(field)) found = &handler;
  }
  return found;
}

}  // namespace korvi::service::chat
