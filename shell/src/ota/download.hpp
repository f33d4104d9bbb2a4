#pragma once

// One GET of a whole answer body from the release server, with the update's failure texts.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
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

/// How long a download may go without progress: less than one byte a second for this long
/// means the server or the network stalled. Long enough for a slow mobile link, short enough
/// that a stalled release server does not hold the next update check for the whole session.
inline constexpr std::chrono::seconds kStallTimeout{30};

/// When a download gives up before it completes.
struct DownloadControl {
  std::chrono::seconds stall_timeout = kStallTimeout;
  /// Cancels the transfer at once when stop is requested (the program is quitting).
  std::stop_token stop;
};

/// GETs `url` and answers its whole body, exactly as the server stores it (no compressed
/// transfer is asked for). Fails with the HTTP client's text when no answer came or the
/// transfer stalled, "{url} answered {status} {reason}" for a status outside 200-299, and
/// `too_big_text` as soon as the body grows past `max_bytes`.
Result<std::string> download(const std::string& url, std::size_t max_bytes,
                             std::string_view too_big_text, const DownloadObserver& observer = {},
                             const DownloadControl& control = {});

/// The standard reason phrase of an HTTP status ("Not Found" for 404), or "" when unknown.
std::string_view reason_phrase(long status);

}  // namespace korvi::ota
