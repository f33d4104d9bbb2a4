#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "platform/shell.hpp"

namespace korvi::platform::gtk {

/// The main window: a GtkWindow holding the web view. Every operation may be called from
/// any thread and is carried out on the main thread.
class GtkMainWindow final : public Window {
 public:
  /// `window` and `view` are borrowed; `alive` reports whether they still exist.
  GtkMainWindow(GtkWindow* window, WebKitWebView* view, std::string origin_prefix);

  void minimize() override;
  void toggle_maximize() override;
  void close() override;
  bool is_maximized() const override;
  bool is_decorated() const override;
  void start_dragging() override;
  void bring_to_front() override;
  void run_script(std::string script) override;

  Json state() const override;

  /// Called when GTK destroys the window; later calls become no-ops.
  void forget();

 private:
  void on_main(std::function<void(GtkWindow*, WebKitWebView*)> task);

  GtkWindow* window_;
  WebKitWebView* view_;
  std::string origin_prefix_;
};

}  // namespace korvi::platform::gtk
