#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/services.hpp"
#include "http/router.hpp"

namespace korvi::service::usage {

/// The usage summary and the limit settings of a workspace.
std::vector<Route> routes();

/// Charges a finished turn by the size of its reply. Failures are logged: the turn stays charged
/// at the most a turn can cost, which never lets a workspace use more than it has.
void charge_turn(Services& svc, std::string_view turn_id, std::size_t reply_chars);

}  // namespace korvi::service::usage
