#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/automation.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/gtk_tray.hpp"
#include "platform/gtk/gtk_window.hpp"
#include "platform/gtk/navigation_policy.hpp"
#include "platform/gtk/scheme_server.hpp"
#include "platform/gtk/script_bridge.hpp"
#include "platform/shell.hpp"

namespace korvi::platform::gtk {

/// The shell on GTK 3 and WebKitGTK: one window, one web view on a custom secure scheme,
/// commands over a script message channel, events through scripts run in the page.
class GtkShell final : public Shell {
 public:
  explicit GtkShell(ShellSettings settings);
  ~GtkShell() override;
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;
  GtkShell(GtkShell&&) = delete;
  GtkShell& operator=(GtkShell&&) = delete;

  void set_asset_provider(std::shared_ptr<const AssetProvider> provider) override;
  void add_command(std::string name, CommandRuns runs, CommandHandler handler) override;
  void emit(std::string event, Json payload) override;
  void listen(std::string event, std::function<void(const Json&)> handler) override;
  void dispatch(std::function<void()> task) override;
  std::stop_token stop_token() const override;
  Window* window(std::string_view label) override;
  Result<void> add_tray(TraySettings settings) override;
  Tray* tray(std::string_view id) override;
  void on_setup(std::function<void()> hook) override;
  int run() override;
  void exit(int code) override;

 private:
  Result<void> build_window();

  static void on_window_destroy(GtkWidget* widget, gpointer self);

  ShellSettings settings_;
  SchemeServer scheme_;
  ScriptBridge bridge_;
  NavigationPolicy policy_;
  Automation automation_;
  std::vector<std::function<void()>> setup_hooks_;
  std::map<std::string, std::unique_ptr<GtkTray>, std::less<>> trays_;

  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<WebKitUserContentManager> content_manager_;
  GtkWidget* window_widget_ = nullptr;  // Owned by GTK's list of toplevels.
  WebKitWebView* view_ = nullptr;       // Owned by the window.
  std::unique_ptr<GtkMainWindow> window_;
  int exit_code_ = 0;
};

}  // namespace korvi::platform::gtk
