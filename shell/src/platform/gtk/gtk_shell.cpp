#include "platform/gtk/gtk_shell.hpp"

#include <sodium.h>

#include <array>
#include <cstdio>
#include <thread>
#include <utility>

#include "platform/gtk/bridge_script.hpp"
#include "platform/gtk/main_thread.hpp"

namespace korvi::platform::gtk {
namespace {

constexpr const char* kChannel = "korvi";

std::string random_token() {
  // libsodium is initialised by whoever first needs it; sodium_init is idempotent.
  if (sodium_init() < 0) return "unavailable";
  std::array<unsigned char, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  std::array<char, 33> hex{};
  sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
  return {hex.data()};
}

bool starts_with(const char* text, std::string_view prefix) {
  return text != nullptr && std::string_view(text).rfind(prefix, 0) == 0;
}

/// Owns a reference to a pending script-message reply until it is answered.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(retain(context)) {}
  ~PendingReply() {
    if (reply_ != nullptr) webkit_script_message_reply_unref(reply_);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  PendingReply(PendingReply&&) = delete;
  PendingReply& operator=(PendingReply&&) = delete;

  /// Answers the page; must run on the main thread.
  void answer(const CommandAnswer& answer) {
    if (answer.ok()) {
      const std::string text = answer.value().dump(-1, ' ', false, Json::error_handler_t::replace);
      auto value = adopt(jsc_value_new_string(context_.get(), text.c_str()));
      webkit_script_message_reply_return_value(reply_, value.get());
    } else {
      webkit_script_message_reply_return_error_message(reply_, answer.error().message.c_str());
    }
  }

 private:
  WebKitScriptMessageReply* reply_;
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

}  // namespace

GtkShell::GtkShell(ShellSettings settings)
    : settings_(std::move(settings)), token_(random_token()) {}

GtkShell::~GtkShell() {
  if (window_) window_->forget();
}

std::string GtkShell::origin_prefix() const {
  return settings_.asset_scheme + "://main/";
}

void GtkShell::set_asset_provider(std::shared_ptr<const AssetProvider> provider) {
  const std::lock_guard lock(assets_mutex_);
  assets_ = std::move(provider);
}

void GtkShell::add_command(std::string name, CommandRuns runs, CommandHandler handler) {
  commands_.insert_or_assign(std::move(name), Command{runs, std::move(handler)});
}

void GtkShell::emit(std::string event, Json payload) {
  run_on_main([this, event = std::move(event), payload = std::move(payload)] {
    deliver_to_listeners(event, payload);
    if (window_) {
      window_->run_script(
          event_script(event, payload.dump(-1, ' ', false, Json::error_handler_t::replace)));
    }
  });
}

void GtkShell::listen(std::string event, std::function<void(const Json&)> handler) {
  listeners_.emplace(std::move(event), std::move(handler));
}

void GtkShell::deliver_to_listeners(const std::string& event, const Json& payload) {
  const auto [first, last] = listeners_.equal_range(event);
  for (auto it = first; it != last; ++it) it->second(payload);
}

void GtkShell::dispatch(std::function<void()> task) {
  run_on_main(std::move(task));
}

Window* GtkShell::window(std::string_view label) {
  if (label != settings_.window.label || !window_ || window_widget_ == nullptr) return nullptr;
  return window_.get();
}

Result<void> GtkShell::add_tray(TraySettings settings) {
  std::string id = settings.id;
  auto tray = GtkTray::create(std::move(settings));
  if (!tray) return tray.error();
  trays_.insert_or_assign(std::move(id), std::move(tray.value()));
  return {};
}

Tray* GtkShell::tray(std::string_view id) {
  const auto found = trays_.find(id);
  return found == trays_.end() ? nullptr : found->second.get();
}

void GtkShell::on_setup(std::function<void()> hook) {
  setup_hooks_.push_back(std::move(hook));
}

void GtkShell::exit(int code) {
  run_on_main([this, code] {
    exit_code_ = code;
    gtk_main_quit();
  });
}

int GtkShell::run() {
  if (auto built = build_window(); !built) {
    g_printerr("korvi: %s\n", built.error().message.c_str());
    return 1;
  }
  for (const auto& hook : setup_hooks_) hook();
  gtk_main();
  return exit_code_;
}

Result<void> GtkShell::build_window() {
  const std::string web_data = settings_.data_dir + "/webdata";
  const std::string web_cache = settings_.data_dir + "/webcache";
  auto data_manager = adopt(webkit_website_data_manager_new(
      "base-data-directory", web_data.c_str(), "base-cache-directory", web_cache.c_str(), nullptr));
  context_ = adopt(webkit_web_context_new_with_website_data_manager(data_manager.get()));
  if (!context_) return fail("The web view could not be created");

  // One page, served from memory: the smallest cache model fits and saves memory.
  webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_register_uri_scheme(context_.get(), settings_.asset_scheme.c_str(),
                                         on_scheme_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, settings_.asset_scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security,
                                                              settings_.asset_scheme.c_str());
  if (settings_.automation) {
    webkit_web_context_set_automation_allowed(context_.get(), TRUE);
    g_signal_connect(context_.get(), "automation-started", G_CALLBACK(on_automation_started), this);
  }

  content_manager_ = adopt(webkit_user_content_manager_new());
  g_signal_connect(content_manager_.get(), "script-message-with-reply-received::korvi",
                   G_CALLBACK(on_script_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_manager_.get(),
                                                                         kChannel, nullptr);
  const std::string allow = origin_prefix() + "*";
  const std::array<const gchar*, 2> allow_list{allow.c_str(), nullptr};
  const std::string source = bridge_script(token_, "linux");
  auto script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                       allow_list.data(), nullptr);
  webkit_user_content_manager_add_script(content_manager_.get(), script);
  webkit_user_script_unref(script);

  auto web_settings = adopt(webkit_settings_new());
  g_object_set(web_settings.get(), "javascript-can-open-windows-automatically", FALSE,
               "enable-developer-extras", settings_.automation ? TRUE : FALSE,
               "enable-write-console-messages-to-stdout", settings_.automation ? TRUE : FALSE,
               "enable-media-stream", TRUE, "enable-webaudio", TRUE, "enable-webgl", FALSE,
               // Software rendering starts faster and uses far less memory on machines
               // without a GPU, and the interface needs no 3D.
               "hardware-acceleration-policy", WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER, nullptr);

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                       "user-content-manager", content_manager_.get(), "settings",
                                       web_settings.get(), "is-controlled-by-automation",
                                       settings_.automation ? TRUE : FALSE, nullptr));
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_, "create", G_CALLBACK(on_create), this);
  g_signal_connect(view_, "permission-request", G_CALLBACK(on_permission_request), this);
  if (settings_.report_first_paint) {
    g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  }

  const auto& config = settings_.window;
  window_widget_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(window_widget_);
  // A request to close the view (a WebDriver session ending, or the page's window.close())
  // closes the window, which ends the application like any other close.
  g_signal_connect_swapped(view_, "close", G_CALLBACK(gtk_window_close), window);
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, config.width, config.height);
  gtk_window_set_decorated(window, config.decorated ? TRUE : FALSE);
  gtk_window_set_resizable(window, TRUE);
  if (config.centered) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  GdkGeometry hints{};
  hints.min_width = config.min_width;
  hints.min_height = config.min_height;
  gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view_));
  g_signal_connect(window_widget_, "destroy", G_CALLBACK(on_window_destroy), this);
  window_ = std::make_unique<GtkMainWindow>(window, view_, origin_prefix());

  // Start the web process before the window maps so its start-up overlaps ours.
  const std::string start = settings_.asset_scheme + "://main" + settings_.start_page;
  webkit_web_view_load_uri(view_, start.c_str());
  gtk_widget_show_all(window_widget_);
  gtk_window_present(window);
  return {};
}

void GtkShell::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer /*self*/) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  // The page's own paint timing, read the same way in any browser the benchmark compares.
  static constexpr const char* kFirstPaint = R"JS(
    return new Promise((resolve) => {
      const done = (entry) => resolve(performance.timeOrigin + entry.startTime);
      const found = performance.getEntriesByName('first-contentful-paint')[0];
      if (found) return done(found);
      new PerformanceObserver((list) => {
        const entry = list.getEntriesByName('first-contentful-paint')[0];
        if (entry) done(entry);
      }).observe({ type: 'paint', buffered: true });
    });)JS";
  webkit_web_view_call_async_javascript_function(
      view, kFirstPaint, -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer) {
        ErrorSlot error;
        auto value = adopt(webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, error.out()));
        if (value && jsc_value_is_number(value.get()) != FALSE) {
          std::printf("first-paint %.1f\n", jsc_value_to_double(value.get()));
          std::fflush(stdout);
        }
      },
      nullptr);
}

void GtkShell::on_window_destroy(GtkWidget* /*widget*/, gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  if (shell->window_) shell->window_->forget();
  shell->window_widget_ = nullptr;
  shell->view_ = nullptr;
  // Closing the main window ends the application.
  gtk_main_quit();
}

void GtkShell::on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  std::optional<Asset> asset;
  if (starts_with(uri, shell->origin_prefix())) {
    const char* raw_path = webkit_uri_scheme_request_get_path(request);
    // A percent-encoded NUL makes the decoder answer nothing, which is answered not found.
    GCharPtr path(g_uri_unescape_string(raw_path != nullptr ? raw_path : "/", nullptr));
    if (path) {
      std::string wanted = path.get();
      if (wanted.empty() || wanted == "/") wanted = shell->settings_.start_page;
      std::shared_ptr<const AssetProvider> provider;
      {
        const std::lock_guard lock(shell->assets_mutex_);
        provider = shell->assets_;
      }
      if (provider) asset = provider->load(wanted);
    }
  }
  GObjectPtr<GInputStream> stream;
  if (asset) {
    auto holder = std::make_unique<std::string>(std::move(asset->bytes));
    const std::size_t size = holder->size();
    const char* data = holder->data();
    GBytes* bytes = g_bytes_new_with_free_func(
        data, size,
        [](gpointer owned) { std::unique_ptr<std::string>(static_cast<std::string*>(owned)); },
        holder.release());
    stream = adopt(g_memory_input_stream_new_from_bytes(bytes));
    g_bytes_unref(bytes);
    auto response = adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
    // WebKit wants the bare MIME type here; a charset parameter makes it reject style sheets.
    const std::string mime = asset->content_type.substr(0, asset->content_type.find(';'));
    webkit_uri_scheme_response_set_content_type(response.get(), mime.c_str());
    webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // Custom headers replace what set_content_type said, so the type goes in here too.
    soup_message_headers_append(headers, "Content-Type", asset->content_type.c_str());
    soup_message_headers_append(headers, "Cache-Control", "no-cache");
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
    return;
  }
  stream = adopt(g_memory_input_stream_new());
  auto response = adopt(webkit_uri_scheme_response_new(stream.get(), 0));
  webkit_uri_scheme_response_set_status(response.get(), 404, "Not Found");
  webkit_uri_scheme_response_set_content_type(response.get(), "text/plain");
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

gboolean GtkShell::on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                    WebKitPolicyDecisionType type, gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(navigation);
      WebKitURIRequest* request = webkit_navigation_action_get_request(action);
      // The view only ever shows our own files; links to elsewhere go through open_external.
      if (starts_with(webkit_uri_request_get_uri(request), shell->origin_prefix())) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
    default:
      return FALSE;
  }
}

GtkWidget* GtkShell::on_create(WebKitWebView* /*view*/, WebKitNavigationAction* /*action*/,
                               gpointer /*self*/) {
  return nullptr;  // No second windows, ever.
}

gboolean GtkShell::on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                                         gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  const bool ours = starts_with(webkit_web_view_get_uri(view), shell->origin_prefix());
  // Voice chat needs the microphone; nothing else is granted to the page.
  if (ours && WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) &&
      webkit_user_media_permission_is_for_audio_device(
          WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request)) != FALSE &&
      webkit_user_media_permission_is_for_video_device(
          WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request)) == FALSE) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

gboolean GtkShell::on_script_message(WebKitUserContentManager* /*manager*/, JSCValue* message,
                                     WebKitScriptMessageReply* reply, gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));

  if (shell->view_ == nullptr ||
      !starts_with(webkit_web_view_get_uri(shell->view_), shell->origin_prefix())) {
    pending->answer(fail("Commands are answered only to the app's own pages"));
    return TRUE;
  }
  GCharPtr text(jsc_value_to_json(message, 0));
  Json request = Json::parse(text ? text.get() : "null", nullptr, false);
  // Frames and documents without the injected bridge do not know the token.
  const bool token_ok =
      request.is_object() && request.contains("token") && request["token"].is_string() &&
      request["token"].get_ref<const std::string&>().size() == shell->token_.size() &&
      sodium_memcmp(request["token"].get_ref<const std::string&>().data(), shell->token_.data(),
                    shell->token_.size()) == 0;
  if (!token_ok) {
    pending->answer(fail("Commands are answered only to the app's own pages"));
    return TRUE;
  }
  if (!request.contains("cmd") || !request["cmd"].is_string()) {
    pending->answer(fail("A command name must be text"));
    return TRUE;
  }
  const std::string name = request["cmd"].get<std::string>();
  Json args = request.value("args", Json::object());
  if (!args.is_object()) {
    pending->answer(fail("Command arguments must be an object"));
    return TRUE;
  }
  const auto found = shell->commands_.find(name);
  if (found == shell->commands_.end()) {
    pending->answer(fail("Unknown command: " + name));
    return TRUE;
  }
  const Command& command = found->second;
  if (command.runs == CommandRuns::at_once) {
    pending->answer(run_handler(command.handler, args));
    return TRUE;
  }
  std::thread([handler = command.handler, args = std::move(args), pending]() mutable {
    auto answer = std::make_shared<CommandAnswer>(run_handler(handler, args));
    run_on_main([pending, answer] { pending->answer(*answer); });
  }).detach();
  return TRUE;
}

void GtkShell::on_automation_started(WebKitWebContext* /*context*/,
                                     WebKitAutomationSession* session, gpointer self) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "Korvi");
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), self);
}

WebKitWebView* GtkShell::on_automation_create_view(WebKitAutomationSession* /*session*/,
                                                   gpointer self) {
  return static_cast<GtkShell*>(self)->view_;
}

Result<std::unique_ptr<Shell>> create_gtk_shell(ShellSettings settings) {
  mark_main_thread();
  // GTK must not see the command line: links and options are ours to read, and flags such
  // as --gtk-module must never reach the toolkit.
  // The DMA-BUF renderer maps GPU buffers between processes; without a GPU it only adds a
  // software GL stack to the window's process. A value set by the user wins.
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
  if (gtk_init_check(nullptr, nullptr) == FALSE) {
    return fail("No display is available to open the Korvi window");
  }
  return std::unique_ptr<Shell>(std::make_unique<GtkShell>(std::move(settings)));
}

}  // namespace korvi::platform::gtk

namespace korvi::platform {

Result<std::unique_ptr<Shell>> create_shell(ShellSettings settings) {
  return gtk::create_gtk_shell(std::move(settings));
}

}  // namespace korvi::platform
