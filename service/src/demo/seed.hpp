#pragma once

#include "core/services.hpp"

namespace korvi::service::demo {

/// Adds the demo account, a paid team workspace and a few bots when they are missing, and prints
/// how to sign in.
Result<void> seed(Services& services);

}  // namespace korvi::service::demo
