#include "app/startup.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/tray.hpp"
#include "lib/app_identity.hpp"
#include "lib/command_line.hpp"
#include "lib/compiled_assets.hpp"
#include "lib/deep_links.hpp"
#include "lib/embedded.hpp"
#include "lib/http_facility.hpp"
#include "lib/window_commands.hpp"
#include "open/open_external.hpp"
#include "ota/ota.hpp"
#include "platform/facilities.hpp"
#include "platform/single_instance.hpp"

namespace korvi::app {
namespace {

using platform::CommandAnswer;
using platform::CommandRuns;
using platform::Json;
namespace id = app_identity;

std::string resolve_data_dir() {
  auto folder = platform::data_directory(std::string(id::kIdentifier));
  // Without a data folder the program still runs, keeping its files beside the working
  // directory.
  if (!folder) return ".";
  std::error_code error;
  std::filesystem::create_directories(*folder, error);
  ::chmod(folder->c_str(), S_IRWXU);
  return *folder;
}

/// One single-instance channel per user and data folder, so that test runs with their own
/// folders do not meet each other.
std::string instance_key(const std::string& data_dir) {
  const std::size_t folder_hash = std::hash<std::string>{}(data_dir);
  return std::string(id::kIdentifier) + "." + std::to_string(::getuid()) + "." +
         std::to_string(folder_hash);
}

std::string executable_path() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(id::kExecutable) : path.string();
}

void register_app_info(platform::Shell& shell) {
  shell.add_command("app.info", CommandRuns::at_once, [](const Json&) -> CommandAnswer {
    Json info = Json::object();
    info["name"] = id::kProductName;
    info["version"] = id::kVersion;
    info["fingerprint"] = embedded::build_fingerprint();
    info["platform"] = "linux";
    return info;
  });
}

void register_process(platform::Shell& shell, std::vector<std::string> args) {
  shell.add_command("process.restart", CommandRuns::at_once,
                    [args = std::move(args)](const Json&) -> CommandAnswer {
                      auto restarted = platform::restart_process(args);
                      return restarted.error();
                    });
}

}  // namespace

int run(const std::vector<std::string>& args) {
  const CommandLine line = parse_command_line(args);
  const std::string data_dir = resolve_data_dir();

  auto claim = platform::claim_single_instance(instance_key(data_dir), args);
  if (!claim) {
    std::fprintf(stderr, "korvi: %s\n", claim.error().message.c_str());
    return 1;
  }
  if (!claim->primary) return 0;  // The running Korvi took over this launch.

  ota::Ota ota;

  platform::ShellSettings settings;
  settings.app_id = std::string(id::kIdentifier);
  settings.data_dir = data_dir;
  settings.asset_scheme = std::string(id::kAssetScheme);
  settings.automation = line.automation;
  settings.report_first_paint = std::getenv("KORVI_REPORT_FIRST_PAINT") != nullptr;
  settings.window.label = std::string(id::kMainWindow);
  settings.window.title = std::string(id::kProductName);
  settings.window.width = id::kWindowWidth;
  settings.window.height = id::kWindowHeight;
  settings.window.min_width = id::kWindowMinWidth;
  settings.window.min_height = id::kWindowMinHeight;
  settings.window.decorated = false;
  auto created = platform::create_shell(settings);
  if (!created) {
    std::fprintf(stderr, "korvi: %s\n", created.error().message.c_str());
    return 1;
  }
  platform::Shell& shell = **created;
  shell.set_asset_provider(std::make_shared<CompiledAssetProvider>(embedded::embedded_web_files()));

  // Facilities, in a fixed order: single instance, deep links, opener, clipboard,
  // notifications, HTTP, process.
  claim->primary->serve([&shell](std::vector<std::string> launch) {
    shell.dispatch([&shell, launch = std::move(launch)] { take_over_launch(shell, launch); });
  });
  register_deep_links(shell, line.links);
  register_opener(shell, platform::open_with_default_handler);
  platform::register_clipboard(shell);
  platform::register_notifications(shell, std::string(id::kProductName));
  register_http_facility(shell, HttpFacilitySettings{data_dir + "/.cookies"});
  register_process(shell, args);

  // The program's own commands.
  ota::register_ota_commands(shell, ota);
  register_open_external(shell, platform::open_with_default_handler);
  register_tray_commands(shell);
  register_window_commands(shell);
  register_app_info(shell);

  shell.on_setup([&shell] {
    if (auto registered = platform::register_scheme_handler(
            std::string(id::kDeepLinkScheme), std::string(id::kIdentifier),
            std::string(id::kProductName), executable_path());
        !registered) {
      std::fprintf(stderr, "korvi: %s\n", registered.error().message.c_str());
    }
    if (auto tray = build_tray(shell); !tray) {
      std::fprintf(stderr, "korvi: the tray icon is unavailable: %s\n",
                   tray.error().message.c_str());
    }
  });
  return shell.run();
}

}  // namespace korvi::app
