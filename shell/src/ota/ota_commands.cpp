/*
 * Exposes the update manager to the interface as four shell commands; ota is captured by
 * reference, so it must outlive the shell's use of them.
 */
#include "ota/ota.hpp"

namespace korvi::ota {

void register_ota_commands(platform::Shell& shell, Ota& ota) {
  using platform::CommandAnswer;
  using platform::CommandRuns;
  using platform::Json;
  shell.add_command("ota_status", CommandRuns::at_once,
                    [&ota](const Json&) -> CommandAnswer { return ota.status(); });
  shell.add_command(
      "ota_fetch", CommandRuns::on_worker,
      [&ota, stop = shell.stop_token()](const Json&) -> CommandAnswer { return ota.fetch(stop); });
  shell.add_command("ota_apply", CommandRuns::at_once,
                    [&ota](const Json&) -> CommandAnswer { return Json(ota.apply()); });
  shell.add_command("ota_confirm", CommandRuns::at_once, [&ota](const Json&) -> CommandAnswer {
    ota.confirm();
    return Json(nullptr);
  });
}

}  // namespace korvi::ota
