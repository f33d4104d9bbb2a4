#include "platform/scheme_response.hpp"

#include <utility>

#include "platform/page_policy.hpp"

namespace korvi {
namespace {

SchemeResponse not_found() {
  SchemeResponse response;
  response.status = 404;
  response.reason = "Not Found";
  response.mime_type = "text/plain";
  return response;
}

}  // namespace

SchemeResponse answer_scheme_request(std::string_view uri,
                                     std::optional<std::string_view> decoded_path,
                                     const SchemeSite& site,
                                     const platform::AssetProvider* provider) {
  if (!is_own_uri(uri, site.origin_prefix) || !decoded_path || provider == nullptr) {
    return not_found();
  }
  std::string_view wanted = *decoded_path;
  if (wanted.empty() || wanted == "/") wanted = site.start_page;
  auto asset = provider->load(wanted);
  if (!asset) return not_found();

  SchemeResponse response;
  response.status = 200;
  response.reason = "OK";
  // WebKit wants the bare MIME type in its own field; a charset parameter there makes it
  // reject style sheets.
  response.mime_type = asset->content_type.substr(0, asset->content_type.find(';'));
  // Custom headers replace what the content-type field said, so the full type goes in here
  // too.
  response.headers = {{"Content-Type", asset->content_type},
                      {"Cache-Control", "no-cache"},
                      {"X-Content-Type-Options", "nosniff"}};
  response.body = std::move(asset->bytes);
  return response;
}

}  // namespace korvi
