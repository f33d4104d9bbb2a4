#include "app/tray.hpp"

#include "lib/app_identity.hpp"
#include "lib/deep_links.hpp"
#include "lib/tray_status.hpp"

namespace korvi::app {

using platform::CommandAnswer;
using platform::CommandRuns;
using platform::Json;

Result<void> build_tray(platform::Shell& shell) {
  platform::TraySettings settings;
  settings.id = std::string(app_identity::kTrayId);
  settings.png = std::string(embedded::tray_icon_png(embedded::TrayLook::plain));
  settings.tooltip = "Korvi";
  settings.menu = {{"open", "Open Korvi"}, {"quit", "Quit Korvi"}};
  settings.on_menu = [&shell](std::string_view id) {
    if (id == "open") bring_to_front(shell);
    if (id == "quit") shell.exit(0);
  };
  settings.on_primary_click = [&shell] { bring_to_front(shell); };
  return shell.add_tray(std::move(settings));
}

void register_tray_commands(platform::Shell& shell) {
  // Both run on the main thread, where the page's calls arrive in the order it sent them, so
  // an "idle" followed at once by a new status can never be applied the other way round.
  shell.add_command(
      "set_tray_status", CommandRuns::at_once, [&shell](const Json& args) -> CommandAnswer {
        if (!args.contains("status") || !args["status"].is_string()) {
          return fail("The argument 'status' must be text");
        }
        platform::Tray* tray = shell.tray(app_identity::kTrayId);
        if (tray == nullptr) return Json(nullptr);
        const TrayAppearance appearance = tray_appearance(args["status"].get<std::string>());
        auto changed = tray->set_look(std::string(embedded::tray_icon_png(appearance.look)),
                                      appearance.tooltip);
        if (!changed) return changed.error();
        return Json(nullptr);
      });
  shell.add_command("tray.describe", CommandRuns::at_once, [&shell](const Json&) -> CommandAnswer {
    platform::Tray* tray = shell.tray(app_identity::kTrayId);
    return tray == nullptr ? Json(nullptr) : tray->describe();
  });
}

}  // namespace korvi::app
