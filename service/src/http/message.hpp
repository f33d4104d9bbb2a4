#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace korvi::service {

/// HTTP methods the router knows.
enum class Method { kGet, kHead, kPost, kPut, kPatch, kDelete, kOptions, kOther };

/// A request as the handlers see it, independent of the network library.
struct Request {
  Method method = Method::kGet;
  std::string path;                          ///< Raw path, still percent-encoded.
  std::map<std::string, std::string> query;  ///< Decoded query parameters (last one wins).
  std::string body;
  std::string content_type;
  std::string authorization;
  std::string origin;
  std::string host;  ///< The Host header, as the client wrote it.
  bool from_loopback = false;
  std::string remote_address;  ///< The peer's IP address, as text.
};

/// An answer; JSON envelopes by default.
struct Reply {
  unsigned status = 200;
  std::string body;
  std::string content_type = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;

  /// Whether the answer means success; write transactions commit only then.
  bool ok() const { return status < 400; }
};

}  // namespace korvi::service
