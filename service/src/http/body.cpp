/*
 * Wraps a parsed request body and reads typed fields from it, keeping only the first problem it
 * meets. Every accessor goes through `field`, which returns nothing once a problem is recorded.
 * After the first failure, later reads therefore yield empty values or zero and leave the first
 * message in place.
 */
#include "http/body.hpp"

namespace korvi::service {

BodyReader::BodyReader(const Request& req, bool empty_ok) {
  // Without `empty_ok`, an empty body fails to parse and is reported as invalid JSON.
  if (req.body.empty() && empty_ok) {
    json_ = Json::object();
    return;
  }
  // The parser stops at a NUL byte, so text after one would be silently ignored: refuse it.
  json_ = req.body.find('\0') == std::string::npos ? Json::parse(req.body, nullptr, false)
                                                   : Json(Json::value_t::discarded);
  // Valid JSON that is not an object, such as an array, gets its own message.
  if (json_.is_discarded()) {
    problem_ = "request body is not valid JSON";
  } else if (!json_.is_object()) {
    problem_ = "request body must be a JSON object";
  }
}

// First problem wins; later messages are dropped.
void BodyReader::reject(std::string message) {
  if (!problem_) problem_ = std::move(message);
}

// An explicit JSON null and an absent field both come back as the same static null.
const Json& BodyReader::raw(std::string_view name) const {
  static const Json kNull;
  if (!json_.is_object()) return kNull;
  auto it = json_.find(name);
  return it == json_.end() ? kNull : *it;
}

// Null counts as absent. The typed readers pass `required` as false and report a missing field
// through `reject` instead.
const Json* BodyReader::field(std::string_view name, bool required) {
  if (problem_) return nullptr;
  const Json& value = raw(name);
  if (value.is_null()) {
    if (required) problem_ = std::string(name) + " is required";
    return nullptr;
  }
  return &value;
}

std::string BodyReader::text(std::string_view name) {
  auto value = maybe_text(name);
  if (!value) {
    reject(std::string(name) + " is required");
    return {};
  }
  return *value;
}

std::optional<std::string> BodyReader::maybe_text(std::string_view name) {
  const Json* value = field(name, false);
  if (value == nullptr) return std::nullopt;
  if (!value->is_string()) {
    reject(std::string(name) + " must be a string");
    return std::nullopt;
  }
  return value->get<std::string>();
}

// Returns 0 when the field is missing or invalid, so callers must check `failed()` before using
// the value.
std::int64_t BodyReader::integer(std::string_view name) {
  auto value = maybe_integer(name);
  if (!value) reject(std::string(name) + " is required");
  return value.value_or(0);
}

std::optional<std::int64_t> BodyReader::maybe_integer(std::string_view name) {
  const Json* value = field(name, false);
  if (value == nullptr) return std::nullopt;
  if (!value->is_number_integer()) {
    reject(std::string(name) + " must be a whole number");
    return std::nullopt;
  }
  return value->get<std::int64_t>();
}

}  // namespace korvi::service
