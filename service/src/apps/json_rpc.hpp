#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "korvi/common/result.hpp"

namespace korvi::service::apps {

/// One JSON-RPC 2.0 message read from an app server.
struct RpcMessage {  // NOLINT(bugprone-exception-escape): false find inside nlohmann::json
  enum class Kind { Response, Notification, Request };
  Kind kind = Kind::Notification;
  /// The id of a response or a request; responses to our calls always carry a number.
  std::optional<std::int64_t> id;
  std::string method;
  nlohmann::json result;
  /// Set when the response is an error: the server's own message and code.
  std::optional<std::string> error_message;
  std::int64_t error_code = 0;
};

/// The line that sends a request: one JSON object, ended by a newline.
std::string rpc_request(std::int64_t id, std::string_view method, const nlohmann::json& params);
/// The line that sends a notification, which has no id and gets no answer.
std::string rpc_notification(std::string_view method, const nlohmann::json& params);
/// Reads one line the server wrote; anything that is not a JSON-RPC 2.0 message is an Error.
Result<RpcMessage> parse_rpc_message(std::string_view line);

}  // namespace korvi::service::apps
