#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <memory>

#include "http/site.hpp"
#include "korvi/common/result.hpp"

namespace korvi::service::net {

/// Accepts connections and hands each to its own HTTP session.
class Listener : public std::enable_shared_from_this<Listener> {
 public:
  Listener(boost::asio::io_context& ioc, Site& site);

  /// Binds and listens; the error says why it could not.
  Result<void> open(const boost::asio::ip::tcp::endpoint& endpoint);
  /// The port actually bound (useful after asking for port 0).
  std::uint16_t port() const;
  /// Starts accepting.
  void run();

 private:
  void accept();

  boost::asio::io_context& ioc_;
  boost::asio::ip::tcp::acceptor acceptor_;
  Site& site_;
};

}  // namespace korvi::service::net
