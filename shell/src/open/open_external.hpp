#pragma once

// Opening links in the person's own programs: `open_external` for links the interface
// shows, and the opener facility's `opener.open_url`, the interface's fallback.

#include <functional>
#include <string>
#include <string_view>

#include "korvi/common/result.hpp"
#include "platform/shell.hpp"

namespace korvi {

/// Hands a checked, normalised link to the system's default handler for its scheme.
using SystemOpener = std::function<Result<void>(const std::string& url)>;

/// Answers the normalised link when `open_external` may open it (http and https with a
/// host, mailto), or the text to show: "Not a link: {url}" or
/// "Links starting with {scheme}: can't be opened".
Result<std::string> check_external_link(std::string_view url);

/// Like check_external_link for the opener facility, which opens http, https, mailto and
/// tel links only.
Result<std::string> check_opener_link(std::string_view url);

/// Adds the `open_external` command {url} -> null.
void register_open_external(platform::Shell& shell, SystemOpener open_with_system);

/// Adds the opener facility's `opener.open_url` command {url} -> null.
void register_opener(platform::Shell& shell, SystemOpener open_with_system);

}  // namespace korvi
