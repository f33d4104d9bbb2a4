#include "curl_handles.hpp"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace korvi::http::detail {

namespace {

// Constant-initialised and trivially destroyed, so it stays usable by threads outliving exit.
std::atomic<int>& running_transfers() {
  static std::atomic<int> count{0};
  return count;
}

// Gives transfers that are winding down up to two seconds to finish before the TLS library's own
// exit handler frees what they may still use; a transfer stuck longer is left to its fate.
void wait_for_transfers() {
  constexpr auto kStep = std::chrono::milliseconds(10);
  constexpr int kSteps = 200;
  for (int i = 0; i < kSteps && running_transfers().load() > 0; ++i) {
    std::this_thread::sleep_for(kStep);
  }
}

}  // namespace

void ensure_curl_global() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Without a working libcurl no request can ever be made; this only fails on memory exhaustion.
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) std::abort();
    // Registered after the TLS library's exit handler, so it runs before it. Should registering
    // fail, a transfer may race the exit as it could before; nothing else depends on it.
    static_cast<void>(std::atexit(wait_for_transfers));
  });
}

void transfer_started() {
  running_transfers().fetch_add(1);
}

void transfer_ended() {
  running_transfers().fetch_sub(1);
}

std::string curl_error_text(CURLcode code, const char* error_buffer) {
  if (error_buffer != nullptr && error_buffer[0] != '\0') return error_buffer;
  return curl_easy_strerror(code);
}

}  // namespace korvi::http::detail
