#pragma once

#include <string>

#include "core/services.hpp"
#include "routines/store.hpp"

namespace korvi::service::routines {

/// Sends `routines_changed` with the whole routine to the live subscribers of its workspace.
void announce(Services& svc, const Routine& routine);

/// Sends `routines_changed` with only the id of a deleted routine.
void announce_deleted(Services& svc, const std::string& org_id, const std::string& routine_id);

}  // namespace korvi::service::routines
