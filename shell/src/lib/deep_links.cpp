/*
 * Wires deep links between the native side and the page: the startup links are kept for the page
 * to ask for, a later launch announces its links as an event, and a native listener on that same
 * event raises the main window. Every lambda holds the shell by reference, so the shell must
 * outlive them.
 */
#include "lib/deep_links.hpp"

#include "korvi/common/url.hpp"
#include "lib/app_identity.hpp"
#include "lib/command_line.hpp"

namespace korvi {

using platform::CommandAnswer;
using platform::CommandRuns;
using platform::Json;

// An empty list passes, since no item can fail it; a non-list, or any item that is not text or
// does not parse, fails it.
bool is_url_list(const Json& payload) {
  if (!payload.is_array()) return false;
  for (const auto& item : payload) {
    if (!item.is_string() || !parse_url(item.get_ref<const std::string&>()).ok()) return false;
  }
  return true;
}

void bring_to_front(platform::Shell& shell) {
  if (auto* window = shell.window(app_identity::kMainWindow)) window->bring_to_front();
}

void register_deep_links(platform::Shell& shell, std::vector<std::string> startup_links) {
  shell.add_command("deep_link.get_current", CommandRuns::at_once,
                    [links = std::move(startup_links)](const Json&) -> CommandAnswer {
                      if (links.empty()) return Json(nullptr);
                      return Json(links);
                    });
  shell.listen(std::string(app_identity::kDeepLinkEvent), [&shell](const Json& payload) {
    if (is_url_list(payload)) bring_to_front(shell);
  });
}

void take_over_launch(platform::Shell& shell, const std::vector<std::string>& args) {
  const CommandLine line = parse_command_line(args);
  if (!line.links.empty()) shell.emit(std::string(app_identity::kDeepLinkEvent), Json(line.links));
  shell.dispatch([&shell] { bring_to_front(shell); });
}

}  // namespace korvi
