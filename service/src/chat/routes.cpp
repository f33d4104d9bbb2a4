#include "chat/routes.hpp"

#include "chat/socket_session.hpp"
#include "http/upgrade.hpp"

namespace korvi::service::chat {

std::vector<Route> routes(Hub& hub) {
  // Actions carry their own tokens, so taking the socket over needs no sign-in of its own.
  auto open = [&hub](Upgrading& up) {
    std::make_shared<SocketSession>(std::move(up.socket), hub)->run(std::move(up.request));
  };
  return {{Method::kGet, "/api/v1/chat/ws", Access::kPublic, nullptr, kJsonBodyLimit, open}};
}

}  // namespace korvi::service::chat
