/*
 * Answers KORVI_APP_VERSION, a macro the build defines for this file.
 */
#include "app/version.hpp"

namespace korvi::app {

std::string_view app_version() {
  return KORVI_APP_VERSION;
}

}  // namespace korvi::app
