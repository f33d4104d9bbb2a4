#pragma once

#include "core/services.hpp"

namespace korvi::service::demo {

/// Adds the official marketplace templates that are missing, leaving those already there as they
/// are, so their hire counts and any newer versions survive a restart.
Result<void> seed_templates(Services& services);

}  // namespace korvi::service::demo
