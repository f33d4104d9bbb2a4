#pragma once

namespace korvi::detail {

/// Initialises libsodium once per process; safe to call from any thread, any number of times.
void ensure_sodium();

}  // namespace korvi::detail
