/*
 * Allows automation on a WebKit context. When a session starts, it names the application and
 * answers the session's create-web-view requests with the view current_view_ supplies, so the
 * session drives the existing view instead of a new one. The Automation object is passed as raw
 * signal user data, so it must outlive both the context and the sessions.
 */
#include "platform/gtk/automation.hpp"

#include <utility>

#include "platform/gtk/webkit_ptr.hpp"

namespace korvi::platform::gtk {

Automation::Automation(std::function<WebKitWebView*()> current_view)
    : current_view_(std::move(current_view)) {}

void Automation::allow_on(WebKitWebContext* context) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_started), this);
}

void Automation::on_started(WebKitWebContext* /*context*/, WebKitAutomationSession* session,
                            gpointer self) {
  const ApplicationInfoPtr info(webkit_application_info_new());
  webkit_application_info_set_name(info.get(), "Korvi");
  webkit_automation_session_set_application_info(session, info.get());
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_view), self);
}

WebKitWebView* Automation::on_create_view(WebKitAutomationSession* /*session*/, gpointer self) {
  return static_cast<const Automation*>(self)->current_view_();
}

}  // namespace korvi::platform::gtk
