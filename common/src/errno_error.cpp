#include "korvi/common/errno_error.hpp"

#include <cerrno>
#include <string>
#include <system_error>

namespace korvi {

Error errno_error(std::string_view what) {
  return errno_error(what, errno);
}

Error errno_error(std::string_view what, int code) {
  // The generic category gives the same text as strerror without sharing its static buffer
  // between threads.
  std::string message(what);
  message += ": ";
  message += std::generic_category().message(code);
  return fail(std::move(message));
}

}  // namespace korvi
