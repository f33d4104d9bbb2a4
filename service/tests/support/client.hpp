#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace korvi::service::testing {

using Json = nlohmann::json;

/// An answer as the tests read it.
struct Response {
  unsigned status = 0;
  std::string body;
  std::string content_type;
  std::string location;
  bool keep_alive = true;
  std::string retry_after;

  /// The parsed body (null when it is not JSON).
  Json json() const;
  /// `data` of a success envelope.
  Json data() const { return json().value("data", Json()); }
  /// `error.code` of an error envelope, or "" when there is none.
  std::string code() const;
};

/// A blocking HTTP/1.1 client over one kept-alive connection, reconnecting when it was closed.
class Client {
 public:
  explicit Client(std::uint16_t port);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  Client(Client&&) = delete;
  Client& operator=(Client&&) = delete;

  /// Sends a request with a raw body; `token` becomes a bearer header when not empty.
  Response send(const std::string& method, const std::string& target, const std::string& body = "",
                const std::string& token = "",
                const std::string& content_type = "application/json");

  /// The Host header sent with every request.
  std::string host = "127.0.0.1";

  Response get(const std::string& target, const std::string& token = "") {
    return send("GET", target, "", token);
  }
  Response post(const std::string& target, const Json& body, const std::string& token = "") {
    return send("POST", target, body.is_null() ? "" : body.dump(), token);
  }
  Response patch(const std::string& target, const Json& body, const std::string& token = "") {
    return send("PATCH", target, body.dump(), token);
  }
  Response del(const std::string& target, const std::string& token = "") {
    return send("DELETE", target, "", token);
  }

  /// How many times a connection was opened; stays 1 while the server keeps it alive.
  int connections() const { return connections_; }

 private:
  void connect();

  std::uint16_t port_;
  boost::asio::io_context ioc_;
  std::optional<boost::asio::ip::tcp::socket> socket_;
  boost::beast::flat_buffer buffer_;
  int connections_ = 0;
};

}  // namespace korvi::service::testing
