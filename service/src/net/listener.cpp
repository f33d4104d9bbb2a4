/*
 * Accepts TCP connections and starts a new HttpSession on its own strand for each one. open runs
 * open, reuse_address, bind and listen in that order, stops at the first error and names the
 * endpoint in the message. run must follow a successful open.
 */
#include "net/listener.hpp"

#include <boost/asio/strand.hpp>

#include "net/http_session.hpp"

namespace korvi::service::net {

namespace asio = boost::asio;

Listener::Listener(asio::io_context& ioc, Site& site)
    : ioc_(ioc), acceptor_(asio::make_strand(ioc)), site_(site) {}

Result<void> Listener::open(const asio::ip::tcp::endpoint& endpoint) {
  boost::system::error_code ec;
  acceptor_.open(endpoint.protocol(), ec);
  if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor_.bind(endpoint, ec);
  if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec)
    return fail("cannot listen on " + endpoint.address().to_string() + ":" +
                std::to_string(endpoint.port()) + ": " + ec.message());
  return {};
}

std::uint16_t Listener::port() const {
  return acceptor_.local_endpoint().port();
}

void Listener::run() {
  accept();
}

void Listener::accept() {
  acceptor_.async_accept(
      asio::make_strand(ioc_),
      [self = shared_from_this()](boost::system::error_code ec, asio::ip::tcp::socket socket) {
        if (!ec) std::make_shared<HttpSession>(std::move(socket), self->site_)->run();
        // Every completion except operation_aborted re-arms the accept, so one failed accept does
        // not end the loop.
        if (ec != asio::error::operation_aborted) self->accept();
      });
}

}  // namespace korvi::service::net
