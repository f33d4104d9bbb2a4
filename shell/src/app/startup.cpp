#include "app/startup.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/tray.hpp"
#include "app/version.hpp"
#include "korvi/common/semver.hpp"
#include "lib/app_identity.hpp"
#include "lib/command_line.hpp"
#include "lib/compiled_assets.hpp"
#include "lib/deep_links.hpp"
#include "lib/embedded.hpp"
#include "lib/http_facility.hpp"
#include "lib/window_commands.hpp"
#include "open/open_external.hpp"
#include "ota/bundle_assets.hpp"
#include "ota/ota.hpp"
#include "ota/self_update.hpp"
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

/// The installed program's path. Read once at start-up: after a self-update replaced the
/// file, the process's own link names the old, deleted one.
std::string executable_path() {
  std::error_code error;
  std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
  if (error) return std::string(id::kExecutable);
  // A program started after its file was replaced still belongs at that path.
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
  return path;
}

void register_app_info(platform::Shell& shell) {
  shell.add_command("app.info", CommandRuns::at_once, [](const Json&) -> CommandAnswer {
    Json info = Json::object();
    info["name"] = id::kProductName;
    info["version"] = app_version();
    info["fingerprint"] = embedded::build_fingerprint();
    info["platform"] = "linux";
    return info;
  });
}

void register_process(platform::Shell& shell, std::string executable,
                      std::vector<std::string> args) {
  shell.add_command(
      "process.restart", CommandRuns::at_once,
      [executable = std::move(executable), args = std::move(args)](const Json&) -> CommandAnswer {
        auto restarted = platform::restart_process(executable, args);
        return restarted.error();
      });
}

/// The updater public key compiled into this build; empty switches bundle updates off.
std::optional<std::string> updater_public_key() {
  const std::string_view key = KORVI_UPDATER_PUBKEY;
  if (key.empty()) return std::nullopt;
  return std::string(key);
}

/// The release server: the compiled-in address unless KORVI_RELEASE_URL names another.
std::string release_url() {
  std::string url = KORVI_RELEASE_URL;
  if (const char* override_url = std::getenv("KORVI_RELEASE_URL");
      override_url != nullptr && *override_url != '\0') {
    url = override_url;
  }
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

/// The confirmation window. KORVI_TEST_CONFIRM_SECONDS is a test hook that shortens it for
/// end-to-end tests of the rollback; people never set it.
std::chrono::milliseconds confirm_window() {
  if (const char* seconds = std::getenv("KORVI_TEST_CONFIRM_SECONDS")) {
    char* end = nullptr;
    const long value = std::strtol(seconds, &end, 10);
    if (end != seconds && *end == '\0' && value > 0) return std::chrono::seconds(value);
  }
  return ota::kConfirmWindow;
}

ota::OtaSettings ota_settings(const std::string& data_dir) {
  ota::OtaSettings settings;
  settings.update_dir = std::filesystem::path(data_dir) / "ota";
  settings.public_key = updater_public_key();
  settings.app_version = parse_semver(app_version()).value();
  settings.fingerprint = std::string(embedded::build_fingerprint());
  settings.release_url = release_url();
  settings.confirm_window = confirm_window();
  return settings;
}

}  // namespace

int run(const std::vector<std::string>& args) {
  const CommandLine line = parse_command_line(args);
  const std::string data_dir = resolve_data_dir();
  const std::string executable = executable_path();

  auto claim = platform::claim_single_instance(instance_key(data_dir), args);
  if (!claim) {
    std::fprintf(stderr, "korvi: %s\n", claim.error().message.c_str());
    return 1;
  }
  if (!claim->primary) return 0;  // The running Korvi took over this launch.

  // Reconcile the update record before anything is served, so the window opens on the
  // interface that should run.
  ota::Ota ota(ota_settings(data_dir));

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
  shell.set_asset_provider(std::make_shared<ota::BundleAssetProvider>(
      ota.serving_root(), std::make_shared<CompiledAssetProvider>(embedded::embedded_web_files())));
  ota.on_rollback([&shell] {
    shell.dispatch([&shell] {
      if (auto* window = shell.window(id::kMainWindow)) window->run_script("location.reload()");
    });
  });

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
  register_process(shell, executable, args);

  // The program's own commands.
  ota::register_ota_commands(shell, ota);
  register_open_external(shell, platform::open_with_default_handler);
  register_tray_commands(shell);
  register_window_commands(shell);
  register_app_info(shell);

  shell.on_setup([&shell, &ota, &executable] {
    if (auto version = ota.probation_version()) ota.start_watchdog(std::move(*version));
    if (auto key = updater_public_key()) {
      ota::register_self_update(
          shell, ota::SelfUpdateSettings{release_url(), std::move(*key),
                                         parse_semver(app_version()).value(), executable});
    }
    if (auto registered = platform::register_scheme_handler(
            std::string(id::kDeepLinkScheme), std::string(id::kIdentifier),
            std::string(id::kProductName), executable);
        !registered) {
      std::fprintf(stderr, "korvi: %s\n", registered.error().message.c_str());
    }
    if (auto tray = build_tray(shell); !tray) {
      std::fprintf(stderr, "korvi: the tray icon is unavailable: %s\n",
                   tray.error().message.c_str());
    }
  });
  const int code = shell.run();
  // The shell is about to go: later launches and a late rollback must not reach for it.
  claim->primary.reset();
  ota.on_rollback({});
  return code;
}

}  // namespace korvi::app
