#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/gtk_tray.hpp"
#include "platform/gtk/gtk_window.hpp"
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
  Window* window(std::string_view label) override;
  Result<void> add_tray(TraySettings settings) override;
  Tray* tray(std::string_view id) override;
  void on_setup(std::function<void()> hook) override;
  int run() override;
  void exit(int code) override;

 private:
  struct Command {
    CommandRuns runs;
    CommandHandler handler;
  };

  Result<void> build_window();
  std::string origin_prefix() const;
  void deliver_to_listeners(const std::string& event, const Json& payload);

  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                                        gpointer self);
  static gboolean on_script_message(WebKitUserContentManager* manager, JSCValue* message,
                                    WebKitScriptMessageReply* reply, gpointer self);
  static void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session,
                                    gpointer self);
  static WebKitWebView* on_automation_create_view(WebKitAutomationSession* session, gpointer self);
  static void on_window_destroy(GtkWidget* widget, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);

  ShellSettings settings_;
  std::string token_;
  mutable std::mutex assets_mutex_;
  std::shared_ptr<const AssetProvider> assets_;
  std::map<std::string, Command, std::less<>> commands_;
  std::multimap<std::string, std::function<void(const Json&)>, std::less<>> listeners_;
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
