#pragma once

// clang-format off
// Boost 1.74's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>
#include <boost/asio/awaitable.hpp>
// clang-format on
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "apps/catalog.hpp"
#include "apps/mcp_client.hpp"

namespace korvi::service::apps {

/// How long a bot waits for one tool of an app.
inline constexpr std::chrono::milliseconds kToolTimeout{30000};
/// How long listing an app's tools may take, its server's start included.
inline constexpr std::chrono::milliseconds kListTimeout{20000};

/// The running app servers of the service: one per workspace and app, started on first use and
/// ended with the service. Tool calls run on threads of their own, so a slow app never holds a
/// thread that answers requests.
class AppServers {
 public:
  explicit AppServers(AppFolders folders);
  ~AppServers();
  AppServers(const AppServers&) = delete;
  AppServers& operator=(const AppServers&) = delete;
  AppServers(AppServers&&) = delete;
  AppServers& operator=(AppServers&&) = delete;

  /// The app's tools. The list is the same for every workspace, so it is asked for once and kept;
  /// a failed start is not kept, so the next look tries again.
  Result<std::vector<McpTool>> tools(const CatalogApp& app, std::string_view org_id);

  /// Calls a tool of the workspace's server of `app` on the servers' own threads.
  boost::asio::awaitable<Result<McpToolResult>> call(const CatalogApp& app, std::string org_id,
                                                     std::string tool, nlohmann::json arguments,
                                                     std::chrono::milliseconds timeout);

  /// The same call, made on the calling thread.
  Result<McpToolResult> call_now(const CatalogApp& app, std::string_view org_id,
                                 const std::string& tool, const nlohmann::json& arguments,
                                 std::chrono::milliseconds timeout);

 private:
  Result<std::shared_ptr<McpClient>> client(const CatalogApp& app, std::string_view org_id);

  AppFolders folders_;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<McpClient>, std::less<>> clients_;
  std::map<std::string, std::vector<McpTool>, std::less<>> tools_;
  boost::asio::thread_pool pool_;
};

}  // namespace korvi::service::apps
