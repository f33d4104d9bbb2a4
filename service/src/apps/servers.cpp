/*
 * Keeps one McpClient for each workspace and app pair, made on first use and kept in clients_ for
 * as long as AppServers lives. Tool lists are cached per app id and shared by every workspace.
 * Tool calls run on a small thread pool, and each result is posted back to the awaiting
 * coroutine's executor. mutex_ guards both maps but is never held while a server is waited for.
 */
#include "apps/servers.hpp"

#include <boost/asio/async_result.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace korvi::service::apps {

namespace asio = boost::asio;

namespace {

// Two threads: a tool that takes long leaves room for another bot's call.
constexpr std::size_t kCallThreads = 2;

}  // namespace

AppServers::AppServers(AppFolders folders) : folders_(std::move(folders)), pool_(kCallThreads) {}

// join waits for queued and running calls to finish before the member maps are destroyed.
AppServers::~AppServers() {
  pool_.join();
}

Result<std::shared_ptr<McpClient>> AppServers::client(const CatalogApp& app,
                                                      std::string_view org_id) {
  // For example, workspace "w1" and app "a1" give the key "w1/a1".
  const std::string key = std::string(org_id) + "/" + std::string(app.id);
  std::scoped_lock lock(mutex_);
  // Clients are never removed; a client whose server died restarts it on its next use.
  if (auto found = clients_.find(key); found != clients_.end()) return found->second;
  auto spec = launch_spec(app, folders_, org_id);
  if (!spec) return spec.error();
  auto made = std::make_shared<McpClient>(std::move(*spec));
  clients_.emplace(key, made);
  return made;
}

// The lock is released while listing, so a slow server does not block other lookups. Two
// concurrent misses may both list the tools, and the later result replaces the earlier.
Result<std::vector<McpTool>> AppServers::tools(const CatalogApp& app, std::string_view org_id) {
  {
    std::scoped_lock lock(mutex_);
    if (auto found = tools_.find(app.id); found != tools_.end()) return found->second;
  }
  auto server = client(app, org_id);
  if (!server) return server.error();
  auto listed = (*server)->list_tools(kListTimeout);
  if (!listed) return listed.error();
  std::scoped_lock lock(mutex_);
  // The cache is keyed by app id alone; a failed listing returns before this point and is not
  // cached.
  tools_.insert_or_assign(std::string(app.id), *listed);
  return std::move(*listed);
}

Result<McpToolResult> AppServers::call_now(const CatalogApp& app, std::string_view org_id,
                                           const std::string& tool, const nlohmann::json& arguments,
                                           std::chrono::milliseconds timeout) {
  auto server = client(app, org_id);
  if (!server) return server.error();
  return (*server)->call_tool(tool, arguments, timeout);
}

asio::awaitable<Result<McpToolResult>> AppServers::call(const CatalogApp& app, std::string org_id,
                                                        std::string tool, nlohmann::json arguments,
                                                        std::chrono::milliseconds timeout) {
  // The call runs on the pool; its result comes back through the awaiting coroutine's own
  // executor, so the turn carries on where it started.
  co_return co_await asio::async_initiate<const asio::use_awaitable_t<>,
                                          void(Result<McpToolResult>)>(
      [&](auto handler) {
        // `app` is captured by reference, while org_id, tool and arguments are moved into the
        // posted job.
        asio::post(pool_, [this, &app, org_id = std::move(org_id), tool = std::move(tool),
                           arguments = std::move(arguments), timeout,
                           handler = std::move(handler)]() mutable {
          auto done = call_now(app, org_id, tool, arguments, timeout);
          // The handler's associated executor is the awaiting coroutine's, so the result is
          // delivered there and not on a pool thread.
          auto home = asio::get_associated_executor(handler);
          asio::post(home, [handler = std::move(handler), done = std::move(done)]() mutable {
            std::move(handler)(std::move(done));
          });
        });
      },
      asio::use_awaitable);
}

}  // namespace korvi::service::apps
