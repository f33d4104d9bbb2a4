#pragma once

#include <map>
#include <optional>
#include <string>

#include "http/message.hpp"

namespace korvi::service {

struct Services;

/// The signed-in person behind an authenticated request.
struct Caller {
  std::string user_id;
  std::string email;
  std::string session_id;
};

/// Everything a handler gets: the request, decoded path parameters, the caller and the services.
struct Ctx {
  const Request& req;
  Services& svc;
  std::map<std::string, std::string, std::less<>> params;
  std::optional<Caller> caller;

  /// A decoded path parameter such as "org"; empty when the pattern has none of that name.
  const std::string& param(std::string_view name) const;
  /// The caller of a route that requires sign-in.
  const Caller& user() const { return *caller; }
};

}  // namespace korvi::service
