/*
 * Drives one HTTP/1.1 connection in a loop. read_header starts each request, on_header picks the
 * route's body limit, and then either on_body reads the body or discard_body drains an oversized
 * one. answer writes the reply and calls read_header again while keep-alive holds. Every handler
 * captures shared_from_this, so the session lives while an operation is pending. parser_,
 * discarder_ and limit_ belong to the request in progress. A WebSocket upgrade leaves the loop by
 * releasing the socket to its socket route.
 */
#include "net/http_session.hpp"

#include <algorithm>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/beast/websocket.hpp>

#include "core/text.hpp"
#include "http/reply.hpp"
#include "http/upgrade.hpp"

namespace korvi::service::net {

namespace beast = boost::beast;
namespace http = beast::http;

namespace {

// Oversized bodies up to this size are read and dropped, so the connection stays usable.
constexpr std::uint64_t kDiscardLimit = std::uint64_t{64} * 1024 * 1024;
// The timer is set in read_header and renewed for each discarded chunk, so the header read and a
// normal body read share one 30-second budget.
constexpr auto kReadTimeout = std::chrono::seconds(30);

Method method_of(http::verb verb) {
  switch (verb) {
    case http::verb::get:
      return Method::kGet;
    case http::verb::head:
      return Method::kHead;
    case http::verb::post:
      return Method::kPost;
    case http::verb::put:
      return Method::kPut;
    case http::verb::patch:
      return Method::kPatch;
    case http::verb::delete_:
      return Method::kDelete;
    case http::verb::options:
      return Method::kOptions;
    default:
      return Method::kOther;
  }
}

// For example, "a=1&b=x+y&c" gives a="1", b="x y" and c="". Plus signs are replaced before
// percent-decoding, so "%2B" stays "+". Pairs that fail to decode or have an empty key are
// dropped, and a repeated key keeps its last value.
void parse_query(std::string_view query, std::map<std::string, std::string>& out) {
  while (!query.empty()) {
    const auto amp = query.find('&');
    auto pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const auto eq = pair.find('=');
    std::string key(pair.substr(0, eq));
    std::string value(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
    for (auto* part : {&key, &value}) std::replace(part->begin(), part->end(), '+', ' ');
    std::string k, v;
    if (percent_decode(key, k) && percent_decode(value, v) && !k.empty()) out[k] = v;
  }
}

// A missing header becomes an empty string.
Request to_request(const http::request<http::string_body>& msg, bool loopback,
                   const std::string& remote) {
  Request req;
  req.method = method_of(msg.method());
  const std::string_view target = msg.target();
  const auto q = target.find('?');
  req.path = std::string(target.substr(0, q));
  if (q != std::string_view::npos) parse_query(target.substr(q + 1), req.query);
  req.body = msg.body();
  req.content_type = std::string(msg[http::field::content_type]);
  req.authorization = std::string(msg[http::field::authorization]);
  req.origin = std::string(msg[http::field::origin]);
  req.host = std::string(msg[http::field::host]);
  req.from_loopback = loopback;
  req.remote_address = remote;
  return req;
}

}  // namespace

HttpSession::HttpSession(boost::asio::ip::tcp::socket&& socket, Site& site)
    : stream_(std::move(socket)), site_(site) {
  boost::system::error_code ec;
  // If the peer is already gone, loopback_ stays false and remote_ stays empty.
  const auto remote = stream_.socket().remote_endpoint(ec);
  loopback_ = !ec && remote.address().is_loopback();
  if (!ec) remote_ = remote.address().to_string();
}

void HttpSession::run() {
  boost::asio::dispatch(stream_.get_executor(),
                        beast::bind_front_handler(&HttpSession::read_header, shared_from_this()));
}

void HttpSession::read_header() {
  // A fresh parser is built for every request because a parser is used only once.
  parser_.emplace();
  // The header read must accept large declared lengths; the body limit is set once they are known.
  parser_->body_limit(kDiscardLimit);
  // A header block over 16 KiB fails with an error other than body_limit, so on_header closes the
  // connection without answering.
  parser_->header_limit(16 * 1024);
  stream_.expires_after(kReadTimeout);
  http::async_read_header(
      stream_, buffer_, *parser_,
      [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_header(ec); });
}

void HttpSession::on_header(beast::error_code ec) {
  // The start line comes before any header, so the route and its limit are known even when the
  // declared length was refused while reading the headers.
  limit_ = site_.body_limit(method_of(parser_->get().method()), parser_->get().target());
  // The declared length exceeded kDiscardLimit, so the body was never read and the connection
  // cannot carry another request.
  if (ec == http::error::body_limit) return answer(too_large(limit_), false);
  if (ec) return close();
  const auto length = parser_->content_length();
  // For example, with a 1 MiB limit, a declared 5 MiB is drained and a declared 100 MiB is
  // refused. A chunked body has no declared length and is cut off by body_limit in on_body.
  if (length && *length > limit_) {
    if (*length > kDiscardLimit) return answer(too_large(limit_), false);
    // Read the oversized body into nowhere so the connection can carry the next request.
    discarder_.emplace(std::move(*parser_));
    discarder_->body_limit(kDiscardLimit);
    discarded_ = 0;
    return discard_body();
  }
  parser_->body_limit(limit_);
  http::async_read(
      stream_, buffer_, *parser_,
      [self = shared_from_this()](beast::error_code e, std::size_t) { self->on_body(e); });
}

void HttpSession::discard_body() {
  // Each round points the body at scratch_, so at most 16 KiB arrives per read, and need_buffer
  // only signals that scratch_ is full.
  auto& body = discarder_->get().body();
  body.data = scratch_.data();
  body.size = scratch_.size();
  stream_.expires_after(kReadTimeout);
  http::async_read(stream_, buffer_, *discarder_,
                   [self = shared_from_this()](beast::error_code ec, std::size_t) {
                     if (ec == http::error::need_buffer) ec = {};
                     if (ec) return self->close();
                     if (!self->discarder_->is_done()) return self->discard_body();
                     // The body was read in full, so the connection can stay open if the request
                     // asked for it.
                     const bool keep = self->discarder_->get().keep_alive();
                     self->discarder_.reset();
                     self->answer(too_large(self->limit_), keep);
                   });
}

void HttpSession::on_body(beast::error_code ec) {
  if (ec == http::error::body_limit) return answer(too_large(limit_), false);
  if (ec) return close();
  auto msg = parser_->release();
  if (beast::websocket::is_upgrade(msg)) {
    const auto* route = site_.socket_route(msg.target());
    if (route == nullptr) return answer(not_found("no socket at this path"), false);
    // The stream's timer is switched off before the socket leaves, so it cannot fire on a
    // connection this session no longer owns.
    stream_.expires_never();
    Upgrading upgrading{stream_.release_socket(), std::move(msg)};
    route->upgrade(upgrading);
    return;
  }
  const bool keep_alive = msg.keep_alive();
  // One request at a time per connection: the next is read only once this answer is written.
  boost::asio::co_spawn(
      stream_.get_executor(), site_.respond(to_request(msg, loopback_, remote_)),
      [self = shared_from_this(), keep_alive](const std::exception_ptr& error, Reply reply) {
        // An exception inside respond still produces an answer, so the connection does not hang.
        if (error) reply = internal(Error{"a request ended in an exception"});
        self->answer(std::move(reply), keep_alive);
      });
}

void HttpSession::answer(Reply reply, bool keep_alive) {
  auto res = std::make_shared<http::response<http::string_body>>(
      static_cast<http::status>(reply.status), 11);
  res->set(http::field::server, "korvi-service");
  // The content type is set before the reply's own headers, so a reply header with the same name
  // replaces it.
  res->set(http::field::content_type, reply.content_type);
  for (const auto& [name, value] : reply.headers) res->set(name, value);
  res->body() = std::move(reply.body);
  res->keep_alive(keep_alive);
  res->prepare_payload();
  // res is captured by the handler, which keeps the response alive until the write completes.
  http::async_write(stream_, *res,
                    [self = shared_from_this(), res](beast::error_code ec, std::size_t) {
                      if (ec || !res->keep_alive()) return self->close();
                      self->read_header();
                    });
}

void HttpSession::close() {
  beast::error_code ec;
  // Only the sending side is shut down, and any error is ignored. The socket closes once the last
  // handler drops the session.
  stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ec);
}

}  // namespace korvi::service::net
