/*
 * Maps each workspace change kind to its event frame type and publishes a frame holding only that
 * type to the workspace through the chat hub, skipping it when no hub is set.
 */
#include "chat/events.hpp"

#include "chat/hub.hpp"

namespace korvi::service::chat {

std::string_view change_type(Change change) {
  switch (change) {
    case Change::agents:
      return "agents_changed";
    case Change::groups:
      return "groups_changed";
    case Change::departments:
      return "departments_changed";
    case Change::pins:
      return "pins_changed";
  }
  // Reached only for a value outside the named cases; it falls back to agents_changed.
  return "agents_changed";
}

void announce(Services& svc, const std::string& org_id, Change change) {
  if (svc.chat == nullptr) return;
  svc.chat->publish(org_id, {{"type", change_type(change)}});
}

}  // namespace korvi::service::chat
