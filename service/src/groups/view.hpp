#pragma once

#include <string_view>

#include "db/sqlite.hpp"
#include "groups/answerer.hpp"
#include "groups/store.hpp"
#include "http/reply.hpp"

namespace korvi::service::groups {

/// Whether `user_id`, whose workspace role is `role`, may change `g`: its owner and the
/// workspace's owners and admins, as long as they belong to the group.
bool can_manage(const Group& g, std::string_view user_id, std::string_view role);

/// The group on the wire for `user_id`: its bots with names and titles, its people with names and
/// roles ("OWNER" for the owner), and `can_manage`.
Result<Json> group_json(db::Connection& c, const Group& g, std::string_view user_id,
                        std::string_view role);

/// The group's bots as the choice of the answering bot needs them, in the group's order.
Result<std::vector<Candidate>> candidates_of(db::Connection& c, const Group& g);

}  // namespace korvi::service::groups
