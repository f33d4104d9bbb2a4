#pragma once

#include <string>

#include "core/services.hpp"
#include "routines/store.hpp"

namespace korvi::service::routines {

/// A run of `routine` stopped to ask its person for a yes or for answers.
void notice_request(Services& svc, const Routine& routine, const std::string& bot_name,
                    const Run& run, const Json& request, bool question);

/// A run ended: failed runs always tell the routine's person, finished ones when asked to.
void notice_end(Services& svc, const Routine& routine, const Run& run);

}  // namespace korvi::service::routines
