#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "apps/stdio_process.hpp"

namespace korvi::service::apps {

/// Where a local app server keeps what it works on.
enum class AppPlace {
  kNothing,          ///< It keeps nothing.
  kWorkspaceFolder,  ///< It is confined to the workspace computer's folder of files.
  kMemoryFile,       ///< It keeps one file of its own per workspace in the data folder.
};

/// One app of the catalog: what people see of it and how its server starts.
struct CatalogApp {
  std::string_view id;  ///< The `server_id` of requests.
  std::string_view key;
  std::string_view name;
  std::string_view description;
  std::string_view icon;
  std::string_view category;
  std::string_view docs_url;
  std::string_view program;  ///< The server's program in the servers' folder.
  AppPlace place = AppPlace::kNothing;
  /// "OAUTH" for an app used through a connected account; anything else needs none.
  std::string_view auth_type = "NONE";
};

/// Whether the app is used through a connected account.
inline bool needs_account(const CatalogApp& app) {
  return app.auth_type == "OAUTH";
}

/// Every app the local service offers, in the order they are listed.
std::span<const CatalogApp> catalog();

/// The catalog app with this id or key, or null.
const CatalogApp* find_app(std::string_view id_or_key);

/// The folders a server is started with.
struct AppFolders {
  std::filesystem::path servers_bin;  ///< The installed servers' programs.
  std::filesystem::path data_dir;     ///< The service's data folder.
};

/// How `app` starts for workspace `org_id`; makes the folder it is confined to.
Result<ProcessSpec> launch_spec(const CatalogApp& app, const AppFolders& folders,
                                std::string_view org_id);

/// The servers' folder the install script fills: tools/mcp-servers/node_modules/.bin found
/// above the running program or the working folder; empty when there is none.
std::filesystem::path find_servers_bin();

}  // namespace korvi::service::apps
