#pragma once

// Building the main window: the web context, the web view and the toplevel that holds it.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "platform/gtk/gobject_ptr.hpp"
#include "platform/shell.hpp"

namespace korvi::platform::gtk {

/// The web context keeping the page's data and cache below `data_dir`, or null when WebKit
/// could not make one.
GObjectPtr<WebKitWebContext> create_web_context(const std::string& data_dir);

/// A web view on `context` showing scripts from `content`. `automation` also switches on the
/// developer tools and console output that the end-to-end tests read. The view starts
/// floating; the window it is added to owns it.
WebKitWebView* create_web_view(WebKitWebContext* context, WebKitUserContentManager* content,
                               bool automation);

/// The toplevel window holding `view`, configured by `settings`; a request to close the view
/// closes it. GTK's list of toplevels owns it.
GtkWindow* create_main_window(const WindowSettings& settings, WebKitWebView* view);

/// Prints "first-paint <epoch ms>" to standard output once each loaded page has painted.
void report_first_paint(WebKitWebView* view);

}  // namespace korvi::platform::gtk
