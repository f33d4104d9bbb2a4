#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvi/common/result.hpp"

namespace korvi::service::voice {

/// The standard CRC-32 (reflected polynomial 0xEDB88320, initial value and final XOR all ones).
std::uint32_t crc32(std::string_view bytes);

/// One message of the speech-to-text socket's binary framing: a prelude with the total and
/// header lengths and its own checksum, typed headers, a payload and a checksum over the whole.
/// Only string headers are kept; headers of other types are read past.
struct StreamMessage {
  std::vector<std::pair<std::string, std::string>> headers;
  std::string payload;

  /// The value of the string header `name`, when present.
  std::optional<std::string_view> header(std::string_view name) const;
};

/// Encodes a message with string headers in the order given. Names longer than 255 bytes and
/// values longer than 65535 bytes do not fit the framing and are a programming error.
std::string encode_message(const std::vector<std::pair<std::string, std::string>>& headers,
                           std::string_view payload);

/// Decodes one whole message. Errors read "event stream: " and the reason: "message too short",
/// "wrong length", "prelude checksum", "message checksum", "unknown header type" or "header runs
/// past its end".
Result<StreamMessage> decode_message(std::string_view bytes);

}  // namespace korvi::service::voice
