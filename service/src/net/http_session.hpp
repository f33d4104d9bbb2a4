#pragma once

#include <array>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <memory>
#include <optional>

#include "http/site.hpp"

namespace korvi::service::net {

/// One HTTP/1.1 connection: reads a request, answers it, repeats while kept alive. Hands the
/// connection over when a request asks to become a socket where a socket route lives.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(boost::asio::ip::tcp::socket&& socket, Site& site);
  void run();

 private:
  using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;
  using Discarder = boost::beast::http::request_parser<boost::beast::http::buffer_body>;

  void read_header();
  void on_header(boost::beast::error_code ec);
  void on_body(boost::beast::error_code ec);
  void discard_body();
  void answer(Reply reply, bool keep_alive);
  void close();

  boost::beast::tcp_stream stream_;
  boost::beast::flat_buffer buffer_;
  Site& site_;
  std::uint64_t limit_ = kJsonBodyLimit;  ///< The body limit of the request being read.
  bool loopback_ = false;
  std::string remote_;  ///< The peer's address, for limits kept per address.
  std::optional<Parser> parser_;
  std::optional<Discarder> discarder_;
  std::array<char, 16384> scratch_{};
  std::size_t discarded_ = 0;
};

}  // namespace korvi::service::net
