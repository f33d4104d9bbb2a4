#pragma once

#include <array>
#include <mutex>
#include <string>

#include "curl_handles.hpp"
#include "korvi/common/http_client.hpp"

namespace korvi::http {

/// The shared cookie jar: a CURLSH holding the cookies, and an easy handle kept only to load
/// the file into the jar and write the jar back (curl flushes through an easy handle).
struct CookieStore::Impl {
  std::string path;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;  // One per kind of shared data.
  std::mutex flush_mutex;                             // The jar handle is not thread-safe.
  detail::CurlShare share;
  detail::CurlEasy jar;  // Declared after `share` so it is cleaned up first.

  /// Points a request's handle at the shared jar and switches its cookie engine on.
  void attach(CURL* easy) const;
  void flush();
};

}  // namespace korvi::http
