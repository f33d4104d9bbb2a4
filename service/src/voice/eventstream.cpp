// The speech-to-text socket's framing, read and written exactly as the web client does, so that
// either side rejects what the other would.
#include "voice/eventstream.hpp"

#include <array>
#include <cassert>

namespace korvi::service::voice {
namespace {

// Total length, header length and the prelude's own checksum, four bytes each.
constexpr std::size_t kPrelude = 12;
constexpr std::size_t kChecksum = 4;
constexpr std::uint8_t kStringType = 7;
constexpr std::uint8_t kBytesType = 6;
constexpr std::uint8_t kLastType = 9;

// The crc32 lookup table, one entry per byte value, built at compile time.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1U) : c >> 1U;
    table.at(n) = c;
  }
  return table;
}();

// Sizes of the fixed-length value types by type number; 6 and 7 carry a length of their own.
constexpr std::array<std::size_t, kLastType + 1> kFixedSize{0, 0, 1, 2, 4, 8, 0, 0, 8, 16};

std::uint8_t byte_at(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]);
}

// Big-endian; callers must make sure four bytes are there.
std::uint32_t read32(std::string_view bytes, std::size_t at) {
  return (std::uint32_t{byte_at(bytes, at)} << 24U) |
         (std::uint32_t{byte_at(bytes, at + 1)} << 16U) |
         (std::uint32_t{byte_at(bytes, at + 2)} << 8U) | std::uint32_t{byte_at(bytes, at + 3)};
}

std::uint16_t read16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>((byte_at(bytes, at) << 8U) | byte_at(bytes, at + 1));
}

// Overwrites bytes in place, so `out` must already reach at + 4.
void put32(std::string& out, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) {
    out[at + i] = static_cast<char>((value >> (8 * (3 - i))) & 0xFFU);
  }
}

void append16(std::string& out, std::size_t value) {
  out.push_back(static_cast<char>((value >> 8U) & 0xFFU));
  out.push_back(static_cast<char>(value & 0xFFU));
}

Error broken(const char* reason) {
  return Error{std::string("event stream: ") + reason};
}

}  // namespace

std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFU;
  for (const char c : bytes) {
    crc = kCrcTable.at((crc ^ static_cast<std::uint8_t>(c)) & 0xFFU) ^ (crc >> 8U);
  }
  return crc ^ 0xFFFFFFFFU;
}

std::optional<std::string_view> StreamMessage::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key == name) return value;
  }
  return std::nullopt;
}

std::string encode_message(const std::vector<std::pair<std::string, std::string>>& headers,
                           std::string_view payload) {
  // The prelude is reserved as zeros and filled once the lengths are known.
  std::string out(kPrelude, '\0');
  for (const auto& [name, value] : headers) {
    assert(name.size() <= 0xFF && value.size() <= 0xFFFF);
    // Each header is a one-byte name length, the name, the type byte, a two-byte big-endian value
    // length and the value.
    out.push_back(static_cast<char>(name.size()));
    out += name;
    out.push_back(static_cast<char>(kStringType));
    append16(out, value.size());
    out += value;
  }
  const std::size_t header_length = out.size() - kPrelude;
  out += payload;
  // The total counts the trailing checksum, which is not appended yet.
  const std::size_t total = out.size() + kChecksum;
  put32(out, 0, static_cast<std::uint32_t>(total));
  put32(out, 4, static_cast<std::uint32_t>(header_length));
  // The prelude checksum covers only the two lengths and is written before the message checksum,
  // which then covers it too.
  put32(out, 8, crc32(std::string_view(out).substr(0, 8)));
  // Adds four zero bytes for the message checksum written next.
  out.resize(total);
  put32(out, total - kChecksum, crc32(std::string_view(out).substr(0, total - kChecksum)));
  return out;
}

Result<StreamMessage> decode_message(std::string_view bytes) {
  if (bytes.size() < kPrelude + kChecksum) return broken("message too short");
  // Held in 64 bits so adding the header length and fixed sizes cannot wrap.
  const std::uint64_t total = read32(bytes, 0);
  const std::uint64_t header_length = read32(bytes, 4);
  // A message with no headers and no payload is 16 bytes with a header length of 0, the smallest
  // that passes.
  if (total != bytes.size() || kPrelude + header_length + kChecksum > total) {
    return broken("wrong length");
  }
  if (read32(bytes, 8) != crc32(bytes.substr(0, 8))) return broken("prelude checksum");
  if (read32(bytes, total - kChecksum) != crc32(bytes.substr(0, total - kChecksum))) {
    return broken("message checksum");
  }
  const std::size_t end = kPrelude + header_length;
  StreamMessage out;
  std::size_t at = kPrelude;
  while (at < end) {
    const std::size_t name_length = byte_at(bytes, at);
    const std::size_t type_at = at + 1 + name_length;
    // The name and its type byte must both fit before the header section's end.
    if (type_at >= end) return broken("header runs past its end");
    std::string name(bytes.substr(at + 1, name_length));
    const std::uint8_t type = byte_at(bytes, type_at);
    at = type_at + 1;
    if (type > kLastType) return broken("unknown header type");
    // Byte-array headers are read past like strings but not kept.
    if (type == kBytesType || type == kStringType) {
      if (at + 2 > end) return broken("header runs past its end");
      const std::size_t length = read16(bytes, at);
      if (at + 2 + length > end) return broken("header runs past its end");
      if (type == kStringType) {
        out.headers.emplace_back(std::move(name), bytes.substr(at + 2, length));
      }
      at += 2 + length;
    } else {
      // Other types have no length field and are skipped by their fixed size.
      at += kFixedSize.at(type);
      if (at > end) return broken("header runs past its end");
    }
  }
  // The payload is everything between the headers and the final checksum.
  out.payload = bytes.substr(end, total - kChecksum - end);
  return out;
}

}  // namespace korvi::service::voice
