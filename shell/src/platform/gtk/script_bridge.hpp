#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <string>

#include "platform/command_threads.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/shell.hpp"

namespace korvi::platform::gtk {

/// The page's side of the shell: commands arrive as script messages on the channel `korvi`
/// and are answered through their replies; events go to native listeners and to the page.
class ScriptBridge {
 public:
  /// `origin_prefix` names our own pages; `current_view` answers the view the commands may
  /// come from, or nullptr once it is gone.
  ScriptBridge(std::string origin_prefix, std::function<WebKitWebView*()> current_view);

  void add_command(std::string name, CommandRuns runs, CommandHandler handler);
  void listen(std::string event, std::function<void(const Json&)> handler);

  /// Calls the native listeners of `event`, then delivers it to `page` when there is one.
  /// Must run on the main thread.
  void deliver(const std::string& event, const Json& payload, Window* page);

  /// A content manager with the bridge script injected into our own pages and their
  /// messages answered by this bridge, which must outlive it.
  GObjectPtr<WebKitUserContentManager> create_content_manager();

  /// Requested once finish_commands() has begun; worker commands end their blocking work.
  std::stop_token stop_token() const { return threads_.stop_token(); }
  /// Refuses new worker commands, asks the running ones to stop and waits for them while
  /// serving the main loop, which they may be waiting for. Must run on the main thread.
  void finish_commands();

 private:
  struct Command {
    CommandRuns runs;
    CommandHandler handler;
  };

  static gboolean on_script_message(WebKitUserContentManager* manager, JSCValue* message,
                                    WebKitScriptMessageReply* reply, gpointer self);

  std::string origin_prefix_;
  std::function<WebKitWebView*()> current_view_;
  std::string token_;
  std::map<std::string, Command, std::less<>> commands_;
  std::multimap<std::string, std::function<void(const Json&)>, std::less<>> listeners_;
  CommandThreads threads_;
};

}  // namespace korvi::platform::gtk
