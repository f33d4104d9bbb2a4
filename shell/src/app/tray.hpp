#pragma once

#include "platform/shell.hpp"

namespace korvi::app {

/// Builds the tray icon `korvi-tray` with its menu ("Open Korvi", "Quit Korvi") and clicks.
/// Must run on the main thread (the setup hook).
Result<void> build_tray(platform::Shell& shell);

/// Adds `set_tray_status` and the diagnostic `tray.describe`.
void register_tray_commands(platform::Shell& shell);

}  // namespace korvi::app
