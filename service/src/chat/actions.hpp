#pragma once

#include <string_view>

namespace korvi::service::chat {

class Hub;
class SocketSession;

/// Reads one client frame, checks its token and runs its action; every refusal is an `error`
/// frame on the same connection, which stays open.
void handle_action(SocketSession& socket, Hub& hub, std::string_view text);

}  // namespace korvi::service::chat
