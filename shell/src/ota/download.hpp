#pragma once

// One GET of a whole answer body from the release server, with the update's failure texts.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "korvi/common/result.hpp"

namespace korvi::ota {

/// The largest feed or bundle answer accepted: 100 MiB.
inline constexpr std::size_t kMaxBundleBytes = 104'857'600;

/// Follows a download as it arrives (for progress displays and streaming checks).
struct DownloadObserver {
  /// Once the status is accepted, with the announced length when the server gave one.
  std::function<void(std::optional<std::size_t> content_length)> on_start;
  /// For each piece of the body, in order.
  std::function<void(std::string_view bytes)> on_chunk;
};

/// GETs `url` and answers its whole body. Fails with the HTTP client's text when no answer
/// came, "{url} answered {status} {reason}" for a status outside 200-299, and `too_big_text`
/// as soon as the body grows past `max_bytes`.
Result<std::string> download(const std::string& url, std::size_t max_bytes,
                             std::string_view too_big_text, const DownloadObserver& observer = {});

/// The standard reason phrase of an HTTP status ("Not Found" for 404), or "" when unknown.
std::string_view reason_phrase(long status);

}  // namespace korvi::ota
