/*
 * Runs one app server as a child process and speaks line-delimited JSON-RPC with it over its stdin
 * and stdout. Each public method takes mutex_, makes sure the server is running and past its
 * handshake, then sends requests through request_locked. request_locked writes one line and reads
 * lines until the answer with its own id arrives. buffer_ keeps any partial line between requests,
 * and next_id_ keeps rising for the life of the client. On a broken stream, drop_locked ends the
 * server so that the next call starts a fresh one.
 */
#include "apps/mcp_client.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>

#include "apps/json_rpc.hpp"
#include "korvi/common/errno_error.hpp"

namespace korvi::service::apps {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Sent as protocolVersion in the initialize request that start_locked makes.
constexpr const char* kProtocolVersion = "2025-06-18";
// Waiting happens in short slices so that a cancelled turn is noticed promptly.
constexpr int kSliceMs = 50;

// Joins the "text" parts of a tool result with newlines and skips every other part. For example,
// [{type:text,text:"a"},{type:image},{type:text,text:"b"}] gives "a\nb". Content that is not an
// array gives an empty string.
std::string joined_text(const json& content) {
  std::string text;
  if (!content.is_array()) return text;
  for (const auto& part : content) {
    if (!part.is_object() || part.value("type", "") != "text") continue;
    const auto value = part.find("text");
    if (value == part.end() || !value->is_string()) continue;
    // The separator goes only between kept parts, so there is never a leading or trailing newline.
    if (!text.empty()) text += "\n";
    text += value->get<std::string>();
  }
  return text;
}

}  // namespace

// Ignoring SIGPIPE applies to the whole process. A write to a server that has exited then fails
// with an error, which write_locked reports.
McpClient::McpClient(ProcessSpec spec) : spec_(std::move(spec)) {
  // A server that exits while we write must not end the service with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
}

// The deadline is fixed once here and covers both the launch and the initialize round trip.
Result<void> McpClient::start(std::chrono::milliseconds timeout, const std::stop_token& stop) {
  std::scoped_lock lock(mutex_);
  return start_locked(Clock::now() + timeout, stop);
}

pid_t McpClient::pid() {
  std::scoped_lock lock(mutex_);
  // running() reaps an exited child, so a server that died reads as 0 here, just like one that was
  // never started.
  return process_ && process_->running() ? process_->pid() : 0;
}

std::string McpClient::server_name() {
  std::scoped_lock lock(mutex_);
  return server_name_;
}

Result<std::vector<McpTool>> McpClient::list_tools(std::chrono::milliseconds timeout,
                                                   const std::stop_token& stop) {
  std::scoped_lock lock(mutex_);
  // A single deadline covers the start and every page, so `timeout` bounds the whole listing
  // rather than each request.
  const auto deadline = Clock::now() + timeout;
  if (auto started = start_locked(deadline, stop); !started) return started.error();
  std::vector<McpTool> tools;
  json cursor;
  // Servers may page the list; a bounded number of pages keeps a looping server from holding us.
  for (int page = 0; page < 100; ++page) {
    json params = json::object();
    // The first page is asked for with empty params; later pages pass the server's nextCursor back
    // unchanged.
    if (cursor.is_string()) params["cursor"] = cursor;
    auto answer = request_locked("tools/list", params, deadline, stop);
    if (!answer) return answer.error();
    const auto list = answer->find("tools");
    if (list == answer->end() || !list->is_array())
      return fail("The app's tool list is not a list");
    for (const auto& item : *list) {
      // An entry without a string name is skipped; it does not fail the whole list.
      if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) continue;
      McpTool tool;
      tool.name = item["name"].get<std::string>();
      if (const auto text = item.find("description"); text != item.end() && text->is_string()) {
        tool.description = text->get<std::string>();
      }
      if (const auto title = item.find("title"); title != item.end() && title->is_string()) {
        tool.title = title->get<std::string>();
      }
      // A missing inputSchema becomes an empty object, and a present one is kept whatever its JSON
      // type.
      tool.input_schema = item.value("inputSchema", json::object());
      if (const auto notes = item.find("annotations"); notes != item.end() && notes->is_object()) {
        const auto hint = notes->find("readOnlyHint");
        // read_only is set only by a boolean true; a missing, false or non-boolean hint leaves it
        // false.
        tool.read_only = hint != notes->end() && hint->is_boolean() && hint->get<bool>();
      }
      tools.push_back(std::move(tool));
    }
    // A missing or non-string nextCursor ends paging. If all 100 pages are used, the tools
    // gathered so far are returned.
    cursor = answer->value("nextCursor", json());
    if (!cursor.is_string()) break;
  }
  return tools;
}

Result<McpToolResult> McpClient::call_tool(const std::string& name, const json& arguments,
                                           std::chrono::milliseconds timeout,
                                           const std::stop_token& stop) {
  std::scoped_lock lock(mutex_);
  const auto deadline = Clock::now() + timeout;
  if (auto started = start_locked(deadline, stop); !started) return started.error();
  auto answer =
      request_locked("tools/call", {{"name", name}, {"arguments", arguments}}, deadline, stop);
  if (!answer) return answer.error();
  McpToolResult result;
  // A result without content reads as an empty array, and one without isError reads as a success.
  result.content = answer->value("content", json::array());
  result.is_error = answer->value("isError", false);
  result.text = joined_text(result.content);
  return result;
}

// Does nothing while the child still runs. Otherwise it launches a new one, sends initialize, and
// then sends the initialized notification. Any failure on the way drops the new process, so a
// half-started server is never reused.
Result<void> McpClient::start_locked(Clock::time_point deadline, const std::stop_token& stop) {
  if (process_ && process_->running()) return {};
  // Clearing the buffer here keeps leftover bytes from a dead server from being read as the new
  // server's first message.
  drop_locked();
  auto launched = StdioProcess::launch(spec_);
  if (!launched) return launched.error();
  process_ = std::move(*launched);
  const json params = {{"protocolVersion", kProtocolVersion},
                       {"capabilities", json::object()},
                       {"clientInfo", {{"name", "korvi-service"}, {"version", "1.0"}}}};
  auto answer = request_locked("initialize", params, deadline, stop);
  if (!answer) {
    drop_locked();
    return answer.error();
  }
  const auto info = answer->find("serverInfo");
  // A missing or malformed serverInfo leaves the name empty.
  server_name_ = info != answer->end() && info->is_object() ? info->value("name", "") : "";
  if (auto sent = write_locked(rpc_notification("notifications/initialized", json::object()));
      !sent) {
    drop_locked();
    return sent.error();
  }
  return {};
}

// Loops until the whole line is written, because a pipe write may take only part of it. A write
// cut by a signal (EINTR) is retried.
Result<void> McpClient::write_locked(const std::string& line) {
  std::size_t written = 0;
  while (written < line.size()) {
    const ssize_t n = ::write(process_->input(), line.data() + written, line.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail("The app stopped reading its input");
    written += static_cast<std::size_t>(n);
  }
  return {};
}

Result<json> McpClient::request_locked(const std::string& method, const json& params,
                                       Clock::time_point deadline, const std::stop_token& stop) {
  // Ids are never reused within one client, even across restarts, so a late answer to an abandoned
  // request can never match a newer one.
  const std::int64_t id = next_id_++;
  if (auto sent = write_locked(rpc_request(id, method, params)); !sent) {
    drop_locked();
    return sent.error();
  }
  // Giving up keeps the server running. Its late answer is later skipped by the id check, and a
  // failed cancel write is ignored.
  const auto give_up = [&](const std::string& reason) -> Error {
    // The server is told the request no longer matters; its late answer is ignored by id.
    (void)write_locked(
        rpc_notification("notifications/cancelled", {{"requestId", id}, {"reason", reason}}));
    return fail(reason);
  };

  std::array<char, 65536> chunk{};
  for (;;) {
    // Whole lines already read are handled before waiting for more.
    for (auto newline = buffer_.find('\n'); newline != std::string::npos;
         newline = buffer_.find('\n')) {
      std::string line = buffer_.substr(0, newline);
      buffer_.erase(0, newline + 1);
      // Lines that hold only spaces, tabs or carriage returns are skipped.
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      auto message = parse_rpc_message(line);
      // A line that does not parse ends the server, since nothing after it in the stream can be
      // trusted.
      if (!message) {
        drop_locked();
        return fail("The app sent a message that could not be read: " + message.error().message);
      }
      if (message->kind == RpcMessage::Kind::Request && message->id) {
        // Servers may ask us things (sampling, roots); we offer none of them.
        (void)write_locked(json({{"jsonrpc", "2.0"},
                                 {"id", *message->id},
                                 {"error", {{"code", -32601}, {"message", "Method not found"}}}})
                               .dump() +
                           "\n");
        continue;
      }
      // Notifications and responses for other ids, such as answers to requests given up earlier,
      // are dropped.
      if (message->kind != RpcMessage::Kind::Response || message->id != id) continue;
      if (message->error_message)
        return fail("The app refused the request: " + *message->error_message);
      return std::move(message->result);
    }
    // At this point the buffer holds no newline, so its size is the length of one unfinished
    // message.
    if (buffer_.size() > kMaxMessageBytes) {
      drop_locked();
      return fail("The app's answer is too large");
    }
    if (stop.stop_requested()) return give_up("The request was cancelled");
    const auto now = Clock::now();
    if (now >= deadline) return give_up("The app did not answer in time");
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    pollfd waiting{process_->output(), POLLIN, 0};
    // The wait is the smaller of the time left and the slice. For example, 120 ms left waits 50
    // ms, and 30 ms left waits 30 ms.
    const int ready = ::poll(&waiting, 1, static_cast<int>(std::min<long long>(left, kSliceMs)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      drop_locked();
      return errno_error("poll");
    }
    // When a slice passes with no data, the loop goes back to check the stop token and the
    // deadline.
    if (ready == 0) continue;
    const ssize_t n = ::read(process_->output(), chunk.data(), chunk.size());
    // The output pipe is non-blocking, so a read can find no data even after poll reported the
    // pipe readable.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    // A read of 0 means the server closed its output.
    if (n <= 0) {
      drop_locked();
      return fail("The app stopped before it answered");
    }
    buffer_.append(chunk.data(), static_cast<std::size_t>(n));
  }
}

// Resetting process_ runs StdioProcess's destructor, which kills the server's process group.
void McpClient::drop_locked() {
  process_.reset();
  buffer_.clear();
}

}  // namespace korvi::service::apps
