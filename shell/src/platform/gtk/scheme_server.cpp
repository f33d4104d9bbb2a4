/*
 * Answers requests on a custom URI scheme: on_request decodes the request path, reads the current
 * asset provider under the mutex, asks answer_scheme_request for status, body, type and headers,
 * and builds a WebKit scheme response from them. body_stream moves the body into a heap string
 * owned by GBytes, so the stream reads it without a copy. set_provider may replace the provider
 * while requests run; each request holds its own shared_ptr copy, so a swap during a request does
 * not free the provider that request is using.
 */
#include "platform/gtk/scheme_server.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/gtk/gobject_ptr.hpp"

namespace korvi::platform::gtk {
namespace {

/// Hands the answer's bytes to a stream without copying them; GLib frees them with the stream.
GObjectPtr<GInputStream> body_stream(std::string body) {
  // The string moves to the heap so its data pointer stays stable; the free function deletes it
  // when GBytes drops its last reference.
  auto holder = std::make_unique<std::string>(std::move(body));
  const std::size_t size = holder->size();
  const char* data = holder->data();
  GBytesPtr bytes(g_bytes_new_with_free_func(
      data, size,
      [](gpointer owned) { std::unique_ptr<std::string>(static_cast<std::string*>(owned)); },
      holder.release()));
  // The memory stream takes its own reference on the bytes, so releasing `bytes` on return leaves
  // the data alive as long as the stream needs it.
  return adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
}

}  // namespace

SchemeServer::SchemeServer(std::string scheme, SchemeSite site)
    : scheme_(std::move(scheme)), site_(std::move(site)) {}

void SchemeServer::set_provider(std::shared_ptr<const AssetProvider> provider) {
  const std::lock_guard lock(mutex_);
  provider_ = std::move(provider);
}

// Returns a copy taken under the lock, so the caller keeps the provider alive after the lock is
// released.
std::shared_ptr<const AssetProvider> SchemeServer::provider() const {
  const std::lock_guard lock(mutex_);
  return provider_;
}

void SchemeServer::register_on(WebKitWebContext* context) {
  // The null destroy notify means the server is not told when the context lets go of the handler.
  webkit_web_context_register_uri_scheme(context, scheme_.c_str(), on_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme_.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme_.c_str());
}

void SchemeServer::on_request(WebKitURISchemeRequest* request, gpointer self) {
  const auto* server = static_cast<const SchemeServer*>(self);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* raw_path = webkit_uri_scheme_request_get_path(request);
  // A percent-encoded NUL or a broken escape makes the decoder answer nothing, which is
  // answered not found.
  const GCharPtr path(g_uri_unescape_string(raw_path != nullptr ? raw_path : "/", nullptr));
  // A null result from the decoder becomes an empty optional instead of a null pointer; a request
  // with no path is treated as the root "/".
  std::optional<std::string_view> decoded;
  if (path) decoded = path.get();
  const auto provider = server->provider();
  SchemeResponse answer =
      answer_scheme_request(uri != nullptr ? uri : "", decoded, server->site_, provider.get());

  // The size is read before the body is moved into the stream, since `answer.body` is moved-from
  // afterwards.
  const auto size = static_cast<gint64>(answer.body.size());
  const auto stream = body_stream(std::move(answer.body));
  auto response = adopt(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), answer.status, answer.reason.c_str());
  webkit_uri_scheme_response_set_content_type(response.get(), answer.mime_type.c_str());
  // A header block is only created when there is at least one header to add.
  if (!answer.headers.empty()) {
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& header : answer.headers) {
      soup_message_headers_append(headers, header.name.c_str(), header.value.c_str());
    }
    // The response takes the headers over.
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  }
  // Each request is finished before the callback returns, so no request is left pending.
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace korvi::platform::gtk
