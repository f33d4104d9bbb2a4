#pragma once

#include <string>
#include <string_view>

#include "lib/embedded.hpp"

namespace korvi {

/// The image and tooltip the tray shows for an attention status.
struct TrayAppearance {
  embedded::TrayLook look;
  std::string tooltip;
};

/// Chooses the tray's look: exactly "needs-you" and "working" (case-sensitive) have
/// their own; any other text is plain.
TrayAppearance tray_appearance(std::string_view status);

}  // namespace korvi
