#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

namespace korvi::service {

/// A connection that asked to become a socket: its stream, no longer read by the HTTP session,
/// and the request that asked.
struct Upgrading {
  boost::asio::ip::tcp::socket socket;
  boost::beast::http::request<boost::beast::http::string_body> request;
};

}  // namespace korvi::service
