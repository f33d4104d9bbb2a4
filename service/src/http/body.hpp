#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "http/reply.hpp"

namespace korvi::service {

/// Reads fields of a JSON object body, remembering the first problem so handlers check once:
///
///   BodyReader in(req);
///   auto email = in.text("email");
///   if (in.failed()) return in.problem();
class BodyReader {
 public:
  /// Parses the request body; an empty body reads as an empty object when `empty_ok`.
  explicit BodyReader(const Request& req, bool empty_ok = false);

  /// A required text field.
  std::string text(std::string_view name);
  /// A text field that may be absent or null.
  std::optional<std::string> maybe_text(std::string_view name);
  /// A required integer field.
  std::int64_t integer(std::string_view name);
  /// An integer field that may be absent or null.
  std::optional<std::int64_t> maybe_integer(std::string_view name);
  /// The raw field, or null when absent.
  const Json& raw(std::string_view name) const;

  bool failed() const { return problem_.has_value(); }
  /// The 400 envelope describing the first problem.
  Reply problem() const { return bad_body(problem_.value_or("invalid request body")); }
  /// Records a problem found by the handler itself.
  void reject(std::string message);

  const Json& json() const { return json_; }

 private:
  const Json* field(std::string_view name, bool required);

  Json json_;
  std::optional<std::string> problem_;
};

}  // namespace korvi::service
