#include "platform/gtk/gtk_shell.hpp"

#include <utility>

#include "platform/gtk/main_thread.hpp"
#include "platform/gtk/window_setup.hpp"

namespace korvi::platform::gtk {
namespace {

std::string origin_prefix(const ShellSettings& settings) {
  return settings.asset_scheme + "://main/";
}

}  // namespace

GtkShell::GtkShell(ShellSettings settings)
    : settings_(std::move(settings)),
      scheme_(settings_.asset_scheme, SchemeSite{origin_prefix(settings_), settings_.start_page}),
      bridge_(origin_prefix(settings_), [this] { return view_; }),
      policy_(origin_prefix(settings_)),
      automation_([this] { return view_; }) {}

GtkShell::~GtkShell() {
  if (window_) window_->forget();
}

void GtkShell::set_asset_provider(std::shared_ptr<const AssetProvider> provider) {
  scheme_.set_provider(std::move(provider));
}

void GtkShell::add_command(std::string name, CommandRuns runs, CommandHandler handler) {
  bridge_.add_command(std::move(name), runs, std::move(handler));
}

void GtkShell::emit(std::string event, Json payload) {
  run_on_main([this, event = std::move(event), payload = std::move(payload)] {
    bridge_.deliver(event, payload, window_.get());
  });
}

void GtkShell::listen(std::string event, std::function<void(const Json&)> handler) {
  bridge_.listen(std::move(event), std::move(handler));
}

std::stop_token GtkShell::stop_token() const {
  return bridge_.stop_token();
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
  // Commands still running use objects that go away once run() returns.
  bridge_.finish_commands();
  return exit_code_;
}

Result<void> GtkShell::build_window() {
  context_ = create_web_context(settings_.data_dir);
  if (!context_) return fail("The web view could not be created");
  scheme_.register_on(context_.get());
  if (settings_.automation) automation_.allow_on(context_.get());

  content_manager_ = bridge_.create_content_manager();
  view_ = create_web_view(context_.get(), content_manager_.get(), settings_.automation);
  policy_.attach(view_);
  if (settings_.report_first_paint) report_first_paint(view_);

  GtkWindow* window = create_main_window(settings_.window, view_);
  window_widget_ = GTK_WIDGET(window);
  g_signal_connect(window_widget_, "destroy", G_CALLBACK(on_window_destroy), this);
  window_ = std::make_unique<GtkMainWindow>(window, view_, origin_prefix(settings_));

  // Start the web process before the window maps so its start-up overlaps ours.
  const std::string start = settings_.asset_scheme + "://main" + settings_.start_page;
  webkit_web_view_load_uri(view_, start.c_str());
  gtk_widget_show_all(window_widget_);
  gtk_window_present(window);
  return {};
}

void GtkShell::on_window_destroy(GtkWidget* /*widget*/, gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  if (shell->window_) shell->window_->forget();
  shell->window_widget_ = nullptr;
  shell->view_ = nullptr;
  // Closing the main window ends the application.
  gtk_main_quit();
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
