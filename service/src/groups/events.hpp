#pragma once

#include <string>

#include "core/events.hpp"

namespace korvi::service::groups {

/// Someone stopped belonging to a group: removed, left, or the whole group was deleted (then
/// `user_id` is empty and everyone is gone).
struct Departure {
  std::string group_id;
  std::string user_id;
};

/// Published as soon as the change is stored, so the chat stops sending the group's frames to
/// whoever left before anything else happens in it.
using Departures = Events<Departure>;

}  // namespace korvi::service::groups
