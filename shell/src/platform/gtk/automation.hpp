#pragma once

#include <webkit2/webkit2.h>

#include <functional>

namespace korvi::platform::gtk {

/// Lets a WebDriver session drive the main window (for the end-to-end tests): the session
/// gets our existing view instead of a new one.
class Automation {
 public:
  /// `current_view` answers the view sessions drive, or nullptr once it is gone.
  explicit Automation(std::function<WebKitWebView*()> current_view);

  /// Allows automation on `context`; this object must outlive the context.
  void allow_on(WebKitWebContext* context);

 private:
  static void on_started(WebKitWebContext* context, WebKitAutomationSession* session,
                         gpointer self);
  static WebKitWebView* on_create_view(WebKitAutomationSession* session, gpointer self);

  std::function<WebKitWebView*()> current_view_;
};

}  // namespace korvi::platform::gtk
