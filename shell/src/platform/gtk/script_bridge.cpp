/*
 * Carries commands from the page to native handlers and sends their answers back.
 * create_content_manager injects a bridge script carrying a random per-run token into the top
 * frame of own pages and routes messages on the channel to on_script_message, which checks the
 * current page address, the token, the command name and the argument shape before running a
 * handler. At-once commands answer inside the callback; the rest run on CommandThreads and hand
 * their answer back through run_on_main, since a PendingReply is answered on the main thread.
 * finish_commands stops and drains the workers while pumping the main loop, so those queued
 * answers and any main-thread waits can complete.
 */
#include "platform/gtk/script_bridge.hpp"

#include <sodium.h>

#include <array>
#include <chrono>
#include <memory>
#include <utility>

#include "platform/gtk/bridge_script.hpp"
#include "platform/gtk/main_thread.hpp"
#include "platform/gtk/webkit_ptr.hpp"
#include "platform/page_policy.hpp"

namespace korvi::platform::gtk {
namespace {

constexpr const char* kChannel = "korvi";
constexpr const char* kNotOurs = "Commands are answered only to the app's own pages";
constexpr const char* kClosing = "Korvi is closing";

std::string random_token() {
  // libsodium is initialised by whoever first needs it; sodium_init is idempotent.
  if (sodium_init() < 0) return "unavailable";
  // 16 random bytes give 32 hex characters plus the terminating NUL, which is why `hex` has 33
  // slots.
  std::array<unsigned char, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  std::array<char, 33> hex{};
  sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
  return {hex.data()};
}

std::string dump(const Json& value) {
  // Compact output (indent -1) with invalid UTF-8 replaced rather than thrown on, so dumping a
  // handler's value does not throw.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

/// Owns a reference to a pending script-message reply until it is answered.
class PendingReply {
 public:
  // The reply gets its own reference here, and the context is retained too, so both outlive
  // on_script_message and a worker's answer can arrive later through a queued main-thread task.
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(retain(context)) {}

  /// Answers the page; must run on the main thread.
  void answer(const CommandAnswer& answer) {
    if (answer.ok()) {
      // A successful value reaches the page as one JSON text string rather than as a JavaScript
      // object.
      const std::string text = dump(answer.value());
      auto value = adopt(jsc_value_new_string(context_.get(), text.c_str()));
      webkit_script_message_reply_return_value(reply_.get(), value.get());
    } else {
      webkit_script_message_reply_return_error_message(reply_.get(),
                                                       answer.error().message.c_str());
    }
  }

 private:
  ScriptMessageReplyPtr reply_;
  GObjectPtr<JSCContext> context_;
};

CommandAnswer run_handler(const CommandHandler& handler, const Json& args) {
  // A handler that trips over an unexpected argument shape must answer, never end the process.
  try {
    return handler(args);
  } catch (const std::exception& error) {
    return fail(std::string("The command failed: ") + error.what());
  }
}

// Frames and documents without the injected bridge do not know the token; the comparison
// takes the same time however much of it matches.
bool carries_token(const Json& request, const std::string& token) {
  // A request that is not an object, or whose token is missing or not text, is refused before any
  // comparison.
  if (!request.is_object() || !request.contains("token") || !request["token"].is_string()) {
    return false;
  }
  const auto& given = request["token"].get_ref<const std::string&>();
  // The length check comes first, so sodium_memcmp only ever reads token.size() bytes from buffers
  // of that same length.
  return given.size() == token.size() &&
         sodium_memcmp(given.data(), token.data(), token.size()) == 0;
}

}  // namespace

ScriptBridge::ScriptBridge(std::string origin_prefix, std::function<WebKitWebView*()> current_view)
    : origin_prefix_(std::move(origin_prefix)),
      current_view_(std::move(current_view)),
      token_(random_token()) {}

void ScriptBridge::add_command(std::string name, CommandRuns runs, CommandHandler handler) {
  // Adding a name that is already present replaces the earlier command.
  commands_.insert_or_assign(std::move(name), Command{runs, std::move(handler)});
}

void ScriptBridge::listen(std::string event, std::function<void(const Json&)> handler) {
  // A multimap, so several listeners of one event all run, in the order they were added.
  listeners_.emplace(std::move(event), std::move(handler));
}

void ScriptBridge::deliver(const std::string& event, const Json& payload, Window* page) {
  const auto [first, last] = listeners_.equal_range(event);
  for (auto it = first; it != last; ++it) it->second(payload);
  // Native listeners run before the page sees the event through the window's run_script.
  if (page != nullptr) page->run_script(event_script(event, dump(payload)));
}

GObjectPtr<WebKitUserContentManager> ScriptBridge::create_content_manager() {
  auto manager = adopt(webkit_user_content_manager_new());
  // The signal detail "korvi" matches kChannel; without the registration below no message on that
  // channel would arrive.
  g_signal_connect(manager.get(), "script-message-with-reply-received::korvi",
                   G_CALLBACK(on_script_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager.get(), kChannel,
                                                                         nullptr);
  // The trailing "*" turns the origin prefix into a match pattern, so the script is injected only
  // into pages whose address starts with it, top frame only, at document start.
  const std::string allow = origin_prefix_ + "*";
  const std::array<const gchar*, 2> allow_list{allow.c_str(), nullptr};
  const std::string source = bridge_script(token_, "linux");
  const UserScriptPtr script(webkit_user_script_new(
      source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list.data(), nullptr));
  webkit_user_content_manager_add_script(manager.get(), script.get());
  return manager;
}

gboolean ScriptBridge::on_script_message(WebKitUserContentManager* /*manager*/, JSCValue* message,
                                         WebKitScriptMessageReply* reply, gpointer self) {
  auto* bridge = static_cast<ScriptBridge*>(self);
  // The reply is wrapped at once so each early return below can answer through it.
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));

  WebKitWebView* view = bridge->current_view_();
  const char* page = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
  // A message arriving while the view shows another address, or after the view is gone, is refused
  // before its content is read.
  if (page == nullptr || !is_own_uri(page, bridge->origin_prefix_)) {
    pending->answer(fail(kNotOurs));
    return TRUE;
  }
  const GCharPtr text(jsc_value_to_json(message, 0));
  // Parsing without exceptions yields a discarded value for malformed JSON, which is not an object
  // and so fails the token check.
  const Json request = Json::parse(text ? text.get() : "null", nullptr, false);
  if (!carries_token(request, bridge->token_)) {
    pending->answer(fail(kNotOurs));
    return TRUE;
  }
  if (!request.contains("cmd") || !request["cmd"].is_string()) {
    pending->answer(fail("A command name must be text"));
    return TRUE;
  }
  const std::string name = request["cmd"].get<std::string>();
  // A missing "args" defaults to an empty object; one that is present but not an object is
  // refused.
  Json args = request.value("args", Json::object());
  if (!args.is_object()) {
    pending->answer(fail("Command arguments must be an object"));
    return TRUE;
  }
  const auto found = bridge->commands_.find(name);
  if (found == bridge->commands_.end()) {
    pending->answer(fail("Unknown command: " + name));
    return TRUE;
  }
  const Command& command = found->second;
  // At-once commands run on the main thread inside this signal handler, which waits for them to
  // return.
  if (command.runs == CommandRuns::at_once) {
    pending->answer(run_handler(command.handler, args));
    return TRUE;
  }
  const bool started =
      bridge->threads_.start([handler = command.handler, args = std::move(args), pending] {
        auto answer = std::make_shared<CommandAnswer>(run_handler(handler, args));
        // The answer is computed on the worker but delivered on the main thread, where
        // PendingReply::answer has to run.
        run_on_main([pending, answer] { pending->answer(*answer); });
      });
  // Once the threads refuse new work, the page still gets an answer instead of none.
  if (!started) pending->answer(fail(kClosing));
  return TRUE;
}

void ScriptBridge::finish_commands() {
  // Requesting the stop first keeps new worker commands from starting while the running ones
  // drain.
  threads_.request_stop();
  // A command may be waiting for the main thread (the clipboard, the window's state), so
  // the loop keeps being served until every command has returned.
  while (!threads_.wait_idle(std::chrono::milliseconds(10))) {
    // Dispatches every ready main-loop source without blocking, including answer tasks queued by
    // workers that finished.
    while (g_main_context_iteration(nullptr, FALSE) != FALSE) {
    }
  }
  // Joins only after wait_idle has reported that every command returned.
  threads_.join();
}

}  // namespace korvi::platform::gtk
