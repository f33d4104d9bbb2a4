/*
 * Frames and reads the JSON-RPC 2.0 lines exchanged with app servers. The two writers dump one
 * compact object and end it with a newline, so each message is exactly one line. parse_rpc_message
 * sorts a line into a request, a notification or a response and pulls out its id, its method, and
 * its result or error, failing on anything that breaks the protocol's shape.
 */
#include "apps/json_rpc.hpp"

namespace korvi::service::apps {

using nlohmann::json;

std::string rpc_request(std::int64_t id, std::string_view method, const json& params) {
  json message = {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}};
  // Compact dumping puts no newline inside the message, and the replace handler substitutes
  // invalid UTF-8 instead of throwing.
  return message.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string rpc_notification(std::string_view method, const json& params) {
  json message = {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
  return message.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

Result<RpcMessage> parse_rpc_message(std::string_view line) {
  // Parsing with exceptions turned off makes bad input come back as a discarded value.
  json message = json::parse(line, nullptr, false);
  if (message.is_discarded() || !message.is_object())
    return fail("The app sent something other than JSON");
  const auto version = message.find("jsonrpc");
  if (version == message.end() || *version != "2.0")
    return fail("The app sent a message that is not JSON-RPC 2.0");

  RpcMessage parsed;
  const auto id = message.find("id");
  // A non-integer id, such as a string, is not kept, so id stays empty.
  if (id != message.end() && id->is_number_integer()) parsed.id = id->get<std::int64_t>();
  const auto method = message.find("method");
  if (method != message.end()) {
    if (!method->is_string()) return fail("The app sent a message whose method is not a name");
    parsed.method = method->get<std::string>();
    // Any id key, even a non-integer one, makes the message a request; without one it is a
    // notification.
    parsed.kind = id != message.end() ? RpcMessage::Kind::Request : RpcMessage::Kind::Notification;
    return parsed;
  }
  // A response must carry an integer id to be matched with its call.
  if (!parsed.id) return fail("The app sent an answer without a request id");
  parsed.kind = RpcMessage::Kind::Response;
  if (const auto error = message.find("error"); error != message.end()) {
    if (!error->is_object()) return fail("The app sent an error that is not an object");
    const auto text = error->find("message");
    // A missing or non-string message falls back to generic text.
    parsed.error_message = text != error->end() && text->is_string()
                               ? text->get<std::string>()
                               : std::string("The app failed");
    if (const auto code = error->find("code"); code != error->end() && code->is_number_integer()) {
      parsed.error_code = code->get<std::int64_t>();
    }
    return parsed;
  }
  const auto result = message.find("result");
  if (result == message.end())
    return fail("The app sent an answer with neither a result nor an error");
  // Having the key is enough, so a null result is a valid answer.
  parsed.result = std::move(*result);
  return parsed;
}

}  // namespace korvi::service::apps
