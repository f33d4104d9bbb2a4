#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/services.hpp"
#include "http/reply.hpp"

namespace korvi::service::computers {

class Computers;

/// Who may use a workspace's computer, and how far.
struct Entry {
  std::string user_id;
  std::string role;  ///< OWNER, ADMIN or MEMBER.
};

/// The answer to every call while computers are switched off for the service.
Reply unavailable();

/// Checks that `user_id` is an active member of `org_id` in a paid workspace (and that computers
/// are on at all); answers the refusal when not.
std::optional<Reply> refuse_entry(Services& svc, const Computers& computers,
                                  std::string_view user_id, std::string_view org_id, Entry& out);

/// The same for a socket, whose token comes as the query parameter `access_token`.
std::optional<Reply> refuse_socket_entry(Services& svc, const Computers& computers,
                                         std::string_view token, std::string_view org_id,
                                         Entry& out);

/// Whether a member with `role` may use the terminal: owners and admins only, since a shell can
/// reach everything the workspace's bots keep on the computer.
bool may_use_terminal(std::string_view role);

/// The decoded query parameters of a raw request target.
std::map<std::string, std::string> target_query(std::string_view target);

}  // namespace korvi::service::computers
