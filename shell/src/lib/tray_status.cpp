/*
 * Maps the page's attention status to a tray icon look and tooltip, any unrecognized text giving
 * the plain look.
 */
#include "lib/tray_status.hpp"

namespace korvi {

TrayAppearance tray_appearance(std::string_view status) {
  if (status == "needs-you") return {embedded::TrayLook::needs_you, "Korvi \u00B7 a bot needs you"};
  if (status == "working") return {embedded::TrayLook::working, "Korvi \u00B7 bots are working"};
  return {embedded::TrayLook::plain, "Korvi"};
}

}  // namespace korvi
