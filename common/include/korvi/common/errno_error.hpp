#pragma once

#include <string_view>

#include "korvi/common/result.hpp"

namespace korvi {

/// The Error for a failed system call: "<what>: <the system's text for errno>". Read errno
/// before anything else can change it, or pass the number saved earlier.
Error errno_error(std::string_view what);
Error errno_error(std::string_view what, int code);

}  // namespace korvi
