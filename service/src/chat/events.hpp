#pragma once

#include <string>
#include <string_view>

#include "app/services.hpp"

namespace korvi::service::chat {

/// The workspace change events that carry nothing but the workspace id. Routines announce their
/// changes with the record itself, through Hub::publish.
enum class Change {
  agents,
  groups,
  departments,
  pins,
};

/// The frame type of a change event, for example "pins_changed".
std::string_view change_type(Change change);

/// Tells every subscribed member of the workspace that its records of this kind changed. Does
/// nothing when the chat socket is not running (as in some tests).
void announce(Services& svc, const std::string& org_id, Change change);

}  // namespace korvi::service::chat
