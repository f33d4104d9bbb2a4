/*
 * A blocking HTTP/1.1 test client. send opens a connection on first use, writes one request, reads
 * one response and keeps the connection for the next call. When the server refuses keep-alive, the
 * socket is dropped and the next send reconnects, adding to the connection count. Response parses
 * its body on demand. A non-JSON body becomes a discarded value, so code() returns "".
 */
#include "support/client.hpp"

#include <boost/asio/connect.hpp>
#include <boost/beast/http.hpp>

namespace korvi::service::testing {

namespace http = boost::beast::http;
namespace asio = boost::asio;

Json Response::json() const {
  return Json::parse(body, nullptr, false);
}

std::string Response::code() const {
  const auto j = json();
  if (!j.is_object() || !j.contains("error")) return "";
  return j["error"].value("code", "");
}

Client::Client(std::uint16_t port) : port_(port) {}

Client::~Client() {
  if (socket_) {
    boost::system::error_code ec;
    socket_->shutdown(asio::ip::tcp::socket::shutdown_both, ec);
  }
}

// The read buffer is cleared so bytes left from an old connection are not parsed as part of a new
// answer.
void Client::connect() {
  socket_.emplace(ioc_);
  socket_->connect({asio::ip::make_address("127.0.0.1"), port_});
  buffer_.clear();
  ++connections_;
}

Response Client::send(const std::string& method, const std::string& target, const std::string& body,
                      const std::string& token, const std::string& content_type) {
  if (!socket_) connect();
  http::request<http::string_body> req{http::string_to_verb(method), target, 11};
  req.set(http::field::host, host);
  if (!body.empty()) req.set(http::field::content_type, content_type);
  if (!token.empty()) req.set(http::field::authorization, "Bearer " + token);
  req.body() = body;
  req.keep_alive(true);
  req.prepare_payload();
  http::write(*socket_, req);
  http::response_parser<http::string_body> parser;
  // Lets large answers through, well above Beast's default body limit.
  parser.body_limit(std::uint64_t{64} * 1024 * 1024);
  http::read(*socket_, buffer_, parser);
  const auto& res = parser.get();
  Response out{res.result_int(),
               res.body(),
               std::string(res[http::field::content_type]),
               std::string(res[http::field::location]),
               res.keep_alive(),
               std::string(res[http::field::retry_after])};
  // Without keep-alive the socket is dropped, so the next send opens a fresh connection.
  if (!res.keep_alive()) socket_.reset();
  return out;
}

}  // namespace korvi::service::testing
