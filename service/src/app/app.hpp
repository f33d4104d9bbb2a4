#pragma once

#include <filesystem>

#include "app/services.hpp"
#include "http/router.hpp"

namespace korvi::service {

/// Turns requests into replies: CORS, routing, sign-in checks, and the interface's files.
class App {
 public:
  /// `releases_root` holds the release server's feeds and archives, served under /desktop/.
  App(Services& services, std::filesystem::path web_root, std::filesystem::path releases_root);

  /// Answers one request; never throws.
  Reply handle(const Request& req);

  /// What the handlers share, for the chat socket.
  Services& services() { return svc_; }

 private:
  Reply route(const Request& req);
  void add_cors(const Request& req, Reply& reply) const;

  Services& svc_;
  std::filesystem::path web_root_;
  std::filesystem::path releases_root_;
  Router router_;
};

/// Whether a path belongs to the API (answered with envelopes, never with interface files).
bool is_api_path(std::string_view path);

}  // namespace korvi::service
