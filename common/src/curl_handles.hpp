#pragma once

// Owning handles for libcurl objects. Included only from the HTTP client's .cpp files.

#include <curl/curl.h>

#include <memory>
#include <string>

namespace korvi::http::detail {

struct EasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct MultiDeleter {
  void operator()(CURLM* h) const { curl_multi_cleanup(h); }
};
struct ShareDeleter {
  void operator()(CURLSH* h) const { curl_share_cleanup(h); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

using CurlEasy = std::unique_ptr<CURL, EasyDeleter>;
using CurlMulti = std::unique_ptr<CURLM, MultiDeleter>;
using CurlShare = std::unique_ptr<CURLSH, ShareDeleter>;

/// A header list that appends without losing the list when curl runs out of memory.
class CurlSlist {
 public:
  bool append(const std::string& line) {
    curl_slist* next = curl_slist_append(list_.get(), line.c_str());
    if (next == nullptr) return false;
    // The grown list keeps the old nodes, so ownership moves to its head without a free.
    static_cast<void>(list_.release());
    list_.reset(next);
    return true;
  }
  curl_slist* get() const { return list_.get(); }

 private:
  std::unique_ptr<curl_slist, SlistDeleter> list_;
};

/// Runs curl_global_init once per process, before the first handle is made.
void ensure_curl_global();

/// A transfer starts or ends on a thread of its own. At exit the process waits a little for the
/// running ones, since libcurl's TLS library frees its state then and a transfer thread still
/// cleaning up would touch freed memory.
void transfer_started();
void transfer_ended();

/// The readable text of a failed transfer: curl's detailed message when it left one.
std::string curl_error_text(CURLcode code, const char* error_buffer);

}  // namespace korvi::http::detail
