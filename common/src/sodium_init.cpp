#include "sodium_init.hpp"

#include <sodium.h>

#include <cstdlib>

namespace korvi::detail {

void ensure_sodium() {
  // sodium_init fails only when the system has no usable randomness; nothing can run then.
  static const bool ready = sodium_init() >= 0;
  if (!ready) std::abort();
}

}  // namespace korvi::detail
