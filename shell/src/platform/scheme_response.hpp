#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell.hpp"

namespace korvi {

/// One header of an answer, in the order it is sent.
struct ResponseHeader {
  std::string name;
  std::string value;
};

/// What the asset scheme answers to one request, whatever web view asked for it.
struct SchemeResponse {
  int status = 404;
  std::string reason;
  /// The bare MIME type, without parameters, for the web view's own content-type field.
  std::string mime_type;
  /// Headers sent with the answer; none means the web view's defaults.
  std::vector<ResponseHeader> headers;
  std::string body;
};

/// The origin the asset scheme serves.
struct SchemeSite {
  std::string origin_prefix;  ///< Every address of ours starts with it, e.g. "korvi-app://main/".
  std::string start_page;     ///< Answered for the bare origin, e.g. "/index.html".
};

/// Answers one request of the asset scheme. `uri` is the whole address asked for and
/// `decoded_path` its percent-decoded path, or nullopt when the path did not decode (a broken
/// escape or an encoded NUL). Addresses outside `site`, paths `provider` refuses and a missing
/// provider are all answered not found.
SchemeResponse answer_scheme_request(std::string_view uri,
                                     std::optional<std::string_view> decoded_path,
                                     const SchemeSite& site,
                                     const platform::AssetProvider* provider);

}  // namespace korvi
