/*
 * Exposes native HTTP requests to the page as a four-step protocol: fetch checks and stores a
 * request under a number, send (once) waits for the response head, read_body is called repeatedly
 * for base64 chunks until done, and cancel may end a request at any point. One Facility, shared by
 * every command lambda, holds the optional cookie store, the table of open requests and the
 * shell's stop token. Entries leave the table when the body is done, on any failure or on cancel,
 * so later calls for that number fail.
 */
#include "lib/http_facility.hpp"

#include <cstdio>
#include <memory>
#include <stop_token>

#include "korvi/common/base64.hpp"
#include "lib/http_fetch_args.hpp"
#include "lib/http_requests.hpp"

namespace korvi {

using platform::CommandAnswer;
using platform::CommandRuns;
using platform::Json;

namespace {

// Statuses whose responses carry no body, so read_body can finish without reading the stream.
bool status_has_no_body(long status) {
  return status == 101 || status == 103 || status == 204 || status == 205 || status == 304;
}

struct Facility {
  std::shared_ptr<http::CookieStore> cookies;
  RequestTable requests;
  // Waits for answers end at once when the program quits, so quitting never waits for a
  // quiet event stream.
  std::stop_token stop;

  CommandAnswer fetch(const Json& args) {
    auto spec = read_fetch_args(args, compiled_http_allowlist());
    if (!spec) return spec.error();
    auto rid = requests.add(std::make_shared<OpenRequest>(std::move(*spec), cookies));
    if (!rid) return rid.error();
    return Json{{"rid", *rid}};
  }

  CommandAnswer send(const Json& args) {
    auto rid = read_request_id(args);
    if (!rid) return rid.error();
    auto open = requests.find(*rid);
    if (!open) return open.error();
    OpenRequest& request = **open;
    // exchange sets the flag and answers its old value in one step, so two concurrent sends for
    // one number cannot both start waiting.
    if (request.sent.exchange(true)) {
      return fail("Request " + std::to_string(*rid) + " was already sent");
    }
    // If stop was already requested, std::stop_callback runs the cancel at once in its
    // constructor; the callback is unregistered when send returns.
    const std::stop_callback cancel_on_stop(stop, [&request] { request.request.cancel(); });
    auto head = request.request.wait_head();
    if (!head) {
      // A failed head frees its slot so it no longer counts toward the open-request limit.
      requests.remove(*rid);
      return head.error();
    }
    request.no_body = status_has_no_body(head->status);
    return Json{{"status", head->status},
                {"status_text", head->status_text},
                {"url", head->url},
                {"headers", headers_for_page(head->headers)}};
  }

  CommandAnswer read_body(const Json& args) {
    auto rid = read_request_id(args);
    if (!rid) return rid.error();
    auto open = requests.find(*rid);
    if (!open) return open.error();
    OpenRequest& request = **open;
    if (!request.sent) return fail("The request was not sent");
    if (request.no_body) {
      requests.remove(*rid);  // Also stops whatever the server may still be sending.
      return Json{{"chunk", ""}, {"done", true}};
    }
    const std::stop_callback cancel_on_stop(stop, [&request] { request.request.cancel(); });
    auto chunk = request.request.read_chunk();
    // Removal comes before the error check so a failed read frees its slot just as a final chunk
    // does.
    if (!chunk || chunk->done) requests.remove(*rid);
    if (!chunk) return chunk.error();
    return Json{{"chunk", base64_encode(chunk->bytes)}, {"done", chunk->done}};
  }

  CommandAnswer cancel(const Json& args) {
    auto rid = read_request_id(args);
    if (!rid) return rid.error();
    if (auto cancelled = requests.cancel(*rid); !cancelled) return cancelled.error();
    return Json(nullptr);
  }
};

}  // namespace

void register_http_facility(platform::Shell& shell, const HttpFacilitySettings& settings) {
  auto facility = std::make_shared<Facility>();
  facility->stop = shell.stop_token();
  // With no cookie file, or a store that fails to open, cookies stays null and requests are given
  // no store.
  if (!settings.cookie_file.empty()) {
    auto store = http::CookieStore::open(settings.cookie_file);
    if (store) {
      facility->cookies = std::move(*store);
    } else {
      // Requests still work; the person only has to sign in again after a restart.
      std::fprintf(stderr, "korvi: cookies will not be kept: %s\n", store.error().message.c_str());
    }
  }
  shell.add_command("http.fetch", CommandRuns::at_once,
                    [facility](const Json& args) { return facility->fetch(args); });
  shell.add_command("http.fetch_send", CommandRuns::on_worker,
                    [facility](const Json& args) { return facility->send(args); });
  shell.add_command("http.fetch_read_body", CommandRuns::on_worker,
                    [facility](const Json& args) { return facility->read_body(args); });
  shell.add_command("http.fetch_cancel", CommandRuns::at_once,
                    [facility](const Json& args) { return facility->cancel(args); });
}

}  // namespace korvi
