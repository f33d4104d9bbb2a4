#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stop_token>
#include <string>
#include <vector>

#include "apps/stdio_process.hpp"
#include "korvi/common/result.hpp"

namespace korvi::service::apps {

/// A tool an app server offers, as its `tools/list` names it.
struct McpTool {  // NOLINT(bugprone-exception-escape): false find inside nlohmann::json
  std::string name;
  std::string title;  ///< A display name, when the server gives one.
  std::string description;
  nlohmann::json input_schema;
  bool read_only = false;  ///< The server says the tool changes nothing.
};

/// What a `tools/call` answered. A tool that ran and failed answers with `is_error` set; that is
/// a result the bot reports, not a broken server.
struct McpToolResult {  // NOLINT(bugprone-exception-escape): false find inside nlohmann::json
  std::string text;
  bool is_error = false;
  nlohmann::json content;
};

/// A client for one local app server spoken to over stdio with JSON-RPC 2.0. The server is
/// started on first use and started again on the next use after it died or misbehaved. Calls
/// are serialised: one request is in flight at a time.
class McpClient {
 public:
  /// The largest single message accepted from a server; a larger one ends that server.
  static constexpr std::size_t kMaxMessageBytes = std::size_t{8} * 1024 * 1024;

  explicit McpClient(ProcessSpec spec);

  /// Starts the server if it is not running and completes the `initialize` handshake.
  Result<void> start(std::chrono::milliseconds timeout, const std::stop_token& stop = {});
  Result<std::vector<McpTool>> list_tools(std::chrono::milliseconds timeout,
                                          const std::stop_token& stop = {});
  Result<McpToolResult> call_tool(const std::string& name, const nlohmann::json& arguments,
                                  std::chrono::milliseconds timeout,
                                  const std::stop_token& stop = {});
  /// The running server's process id, or 0 when none runs.
  pid_t pid();
  /// The server name the last handshake reported.
  std::string server_name();

 private:
  Result<void> start_locked(std::chrono::steady_clock::time_point deadline,
                            const std::stop_token& stop);
  Result<nlohmann::json> request_locked(const std::string& method, const nlohmann::json& params,
                                        std::chrono::steady_clock::time_point deadline,
                                        const std::stop_token& stop);
  Result<void> write_locked(const std::string& line);
  /// Ends the server, so the next use starts a fresh one.
  void drop_locked();

  ProcessSpec spec_;
  std::mutex mutex_;
  std::unique_ptr<StdioProcess> process_;
  std::string buffer_;
  std::int64_t next_id_ = 1;
  std::string server_name_;
};

}  // namespace korvi::service::apps
