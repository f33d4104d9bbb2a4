#pragma once

#include <filesystem>

#include "auth/password_pool.hpp"
#include "auth/sign_in_throttle.hpp"
#include "core/services.hpp"
#include "http/router.hpp"
#include "http/site.hpp"

namespace korvi::service {

namespace chat {
class Hub;
}
namespace routines {
class Scheduler;
}
namespace computers {
class Computers;
}
namespace apps {
class AppServers;
}

/// Turns requests into replies: CORS, routing, sign-in checks, and the interface's files. Puts the
/// areas together: every route table, and the areas that follow another's events.
class App : public Site {
 public:
  /// `releases_root` holds the release server's feeds and archives, served under /desktop/.
  App(Services& services, chat::Hub& chat, routines::Scheduler& routines,
      computers::Computers& computers, apps::AppServers& apps, std::filesystem::path web_root,
      std::filesystem::path releases_root);

  boost::asio::awaitable<Reply> respond(Request req) override;
  std::uint64_t body_limit(Method method, std::string_view target) const override;
  const Route* socket_route(std::string_view target) const override;

 private:
  boost::asio::awaitable<Reply> route(const Request& req);
  void add_cors(const Request& req, Reply& reply) const;

  Services& svc_;
  auth::PasswordPool passwords_;
  auth::SignInThrottle sign_ins_;
  std::filesystem::path web_root_;
  std::filesystem::path releases_root_;
  Router router_;
};

/// Whether a path belongs to the API (answered with envelopes, never with interface files).
bool is_api_path(std::string_view path);

}  // namespace korvi::service
