#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "cookie_store_impl.hpp"
#include "curl_handles.hpp"
#include "http_lines.hpp"
#include "korvi/common/http_client.hpp"

namespace korvi::http {

namespace {
// The transfer pauses (by blocking its write callback) while this much body is unread,
// so a slow reader does not make memory grow without bound.
constexpr std::size_t kMaxBuffered = std::size_t{1024} * 1024;
// One read hands over at most this much, so answers to the page stay reasonably small.
constexpr std::size_t kMaxChunk = std::size_t{256} * 1024;
constexpr long kConnectTimeoutSeconds = 15;
}  // namespace

/// State shared by the request object and its transfer thread; the thread keeps it alive
/// until the transfer has wound down, so the request object may go away at any time.
struct StreamingRequest::Transfer {
  RequestSpec spec;
  std::shared_ptr<CookieStore> cookies;

  std::mutex mutex;
  std::condition_variable changed;
  std::atomic<bool> cancelled{false};
  bool started = false;
  bool head_ready = false;
  bool finished = false;
  std::optional<std::string> error;
  Head head;
  std::string body;        // Received and not yet read.
  CURLM* multi = nullptr;  // Set while the transfer runs, for waking it on cancel.

  // Only touched by the transfer thread.
  detail::ResponseBlock block;
  std::array<char, CURL_ERROR_SIZE> error_buffer{};

  void run(const std::shared_ptr<Transfer>& self);
  CURLcode perform(CURL* easy);
  Result<void> configure(CURL* easy, detail::CurlSlist& header_list);
  void finish(CURLcode code, CURL* easy);
  void cancel();

  static size_t on_header(char* data, size_t size, size_t count, void* user);
  static size_t on_body(char* data, size_t size, size_t count, void* user);
  static int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
};

size_t StreamingRequest::Transfer::on_header(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t length = size * count;
  if (t->cancelled) return 0;
  if (t->block.add_line(std::string_view(data, length)) && t->block.status >= 200) {
    std::lock_guard lock(t->mutex);
    if (!t->head_ready) {
      t->head.status = t->block.status;
      t->head.status_text = t->block.status_text;
      t->head.url = t->spec.url;
      t->head.headers = std::move(t->block.headers);
      t->head_ready = true;
      t->changed.notify_all();
    }
  }
  return length;
}

size_t StreamingRequest::Transfer::on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::unique_lock lock(t->mutex);
  t->changed.wait(lock, [t] { return t->cancelled || t->body.size() < kMaxBuffered; });
  if (t->cancelled) return 0;  // Aborts the transfer.
  t->body.append(data, size * count);
  t->changed.notify_all();
  return size * count;
}

int StreamingRequest::Transfer::on_progress(void* user, curl_off_t, curl_off_t, curl_off_t,
                                            curl_off_t) {
  return static_cast<Transfer*>(user)->cancelled ? 1 : 0;
}

Result<void> StreamingRequest::Transfer::configure(CURL* easy, detail::CurlSlist& header_list) {
  const auto set = [&](CURLoption option, auto value) {
    return curl_easy_setopt(easy, option, value) == CURLE_OK;
  };
  bool ok = set(CURLOPT_URL, spec.url.c_str()) && set(CURLOPT_PROTOCOLS_STR, "http,https") &&
            set(CURLOPT_FOLLOWLOCATION, 0L) && set(CURLOPT_NOSIGNAL, 1L) &&
            set(CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds) &&
            set(CURLOPT_ERRORBUFFER, error_buffer.data()) &&
            set(CURLOPT_HEADERFUNCTION, &Transfer::on_header) && set(CURLOPT_HEADERDATA, this) &&
            set(CURLOPT_WRITEFUNCTION, &Transfer::on_body) && set(CURLOPT_WRITEDATA, this) &&
            set(CURLOPT_NOPROGRESS, 0L) && set(CURLOPT_XFERINFOFUNCTION, &Transfer::on_progress) &&
            set(CURLOPT_XFERINFODATA, this) && set(CURLOPT_USERAGENT, "Korvi");
  if (spec.accept_compressed) ok = ok && set(CURLOPT_ACCEPT_ENCODING, "");
  if (spec.stall_timeout) {
    ok = ok && set(CURLOPT_LOW_SPEED_LIMIT, 1L) &&
         set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(spec.stall_timeout->count()));
  }
  bool has_content_type = false;
  for (const auto& [name, value] : spec.headers) {
    has_content_type = has_content_type || detail::equals_ignore_case(name, "content-type");
    ok = ok && header_list.append(std::string(name).append(": ").append(value));
  }
  // curl would otherwise add "Expect: 100-continue" for large bodies and a form content
  // type the caller never asked for.
  ok = ok && header_list.append("Expect:");
  if (spec.body && !has_content_type) ok = ok && header_list.append("Content-Type:");
  ok = ok && set(CURLOPT_HTTPHEADER, header_list.get());

  if (spec.method == "HEAD") {
    ok = ok && set(CURLOPT_NOBODY, 1L);
  } else if (spec.body || spec.method == "POST") {
    const std::string& upload = spec.body ? *spec.body : std::string();
    ok = ok && set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(upload.size())) &&
         set(CURLOPT_COPYPOSTFIELDS, upload.c_str());
    if (spec.method != "POST") ok = ok && set(CURLOPT_CUSTOMREQUEST, spec.method.c_str());
  } else if (spec.method != "GET") {
    ok = ok && set(CURLOPT_CUSTOMREQUEST, spec.method.c_str());
  }
  if (cookies) cookies->impl().attach(easy);
  if (!ok) return fail("Can't prepare the request");
  return {};
}

CURLcode StreamingRequest::Transfer::perform(CURL* easy) {
  detail::CurlMulti owned(curl_multi_init());
  if (!owned) return CURLE_OUT_OF_MEMORY;
  CURLM* m = owned.get();
  if (curl_multi_add_handle(m, easy) != CURLM_OK) return CURLE_FAILED_INIT;
  {
    std::lock_guard lock(mutex);
    multi = m;
  }
  CURLcode result = CURLE_OK;
  bool done = false;
  while (!done && !cancelled) {
    int running = 0;
    if (curl_multi_perform(m, &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m, &queued)) {
      if (message->msg == CURLMSG_DONE) {
        result = message->data.result;
        done = true;
      }
    }
    // cancel() wakes this poll through curl_multi_wakeup, so aborting is immediate.
    if (!done && !cancelled) curl_multi_poll(m, nullptr, 0, 1000, nullptr);
  }
  {
    std::lock_guard lock(mutex);
    multi = nullptr;
  }
  curl_multi_remove_handle(m, easy);
  return cancelled ? CURLE_ABORTED_BY_CALLBACK : result;
}

void StreamingRequest::Transfer::run(const std::shared_ptr<Transfer>& self) {
  (void)self;  // Held by the thread's closure so the state outlives the request object.
  detail::CurlEasy easy(curl_easy_init());
  detail::CurlSlist header_list;
  CURLcode code = CURLE_OUT_OF_MEMORY;
  if (easy) {
    auto configured = configure(easy.get(), header_list);
    if (!configured) {
      std::lock_guard lock(mutex);
      error = configured.error().message;
    }
    code = configured ? perform(easy.get()) : CURLE_FAILED_INIT;
  }
  finish(code, easy.get());
}

void StreamingRequest::Transfer::finish(CURLcode code, CURL* easy) {
  if (cookies) cookies->flush();
  std::lock_guard lock(mutex);
  if (cancelled) {
    error = std::string(kCancelledText);
  } else if (code != CURLE_OK && !error) {
    error = detail::curl_error_text(code, error_buffer.data());
  } else if (code == CURLE_OK && !head_ready) {
    // Only reachable for answers without a proper header block.
    long status = 0;
    if (easy != nullptr) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    head = Head{status, "", spec.url, {}};
    head_ready = status != 0;
    if (!head_ready) error = "The server sent no answer";
  }
  finished = true;
  changed.notify_all();
}

void StreamingRequest::Transfer::cancel() {
  cancelled = true;
  std::lock_guard lock(mutex);
  if (multi != nullptr) curl_multi_wakeup(multi);
  changed.notify_all();
}

StreamingRequest::StreamingRequest(RequestSpec spec, std::shared_ptr<CookieStore> cookies)
    : transfer_(std::make_shared<Transfer>()) {
  transfer_->spec = std::move(spec);
  transfer_->cookies = std::move(cookies);
}

StreamingRequest::~StreamingRequest() {
  cancel();
}

void StreamingRequest::start() {
  {
    std::lock_guard lock(transfer_->mutex);
    if (transfer_->started || transfer_->cancelled) return;
    transfer_->started = true;
  }
  detail::ensure_curl_global();
  // Detached on purpose: name resolution can hold a cancelled transfer for a while, and
  // nobody should wait for that. The closure keeps the shared state alive until it ends.
  detail::transfer_started();
  std::thread([t = transfer_]() mutable {
    t->run(t);
    // The cookie store's share handle may go with the last reference: that is libcurl work too.
    t.reset();
    detail::transfer_ended();
  }).detach();
}

Result<Head> StreamingRequest::wait_head() {
  start();
  Transfer& t = *transfer_;
  std::unique_lock lock(t.mutex);
  t.changed.wait(lock, [&] { return t.cancelled || t.head_ready || t.finished; });
  if (t.cancelled) return fail(std::string(kCancelledText));
  if (t.head_ready) return t.head;
  return fail(t.error.value_or("The server sent no answer"));
}

Result<BodyChunk> StreamingRequest::read_chunk() {
  Transfer& t = *transfer_;
  std::unique_lock lock(t.mutex);
  if (!t.started) return fail("The request was not sent");
  t.changed.wait(lock, [&] { return t.cancelled || !t.body.empty() || t.finished; });
  if (t.cancelled) return fail(std::string(kCancelledText));
  BodyChunk chunk;
  if (t.body.size() <= kMaxChunk) {
    chunk.bytes = std::move(t.body);
    t.body.clear();
  } else {
    chunk.bytes = t.body.substr(0, kMaxChunk);
    t.body.erase(0, kMaxChunk);
  }
  t.changed.notify_all();  // The transfer may be waiting for room.
  if (t.finished && t.body.empty()) {
    if (t.error && chunk.bytes.empty()) return fail(*t.error);
    chunk.done = !t.error;
  }
  return chunk;
}

void StreamingRequest::cancel() {
  transfer_->cancel();
}

}  // namespace korvi::http
