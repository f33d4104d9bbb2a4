#include "curl_handles.hpp"

#include <cstdlib>
#include <mutex>

namespace korvi::http::detail {

void ensure_curl_global() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Without a working libcurl no request can ever be made; this only fails on memory exhaustion.
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) std::abort();
  });
}

std::string curl_error_text(CURLcode code, const char* error_buffer) {
  if (error_buffer != nullptr && error_buffer[0] != '\0') return error_buffer;
  return curl_easy_strerror(code);
}

}  // namespace korvi::http::detail
