/*
 * Lets other threads act on the main GtkWindow and its web view. Actions are queued to the main
 * thread through on_main, and each task runs only while window_ is still set. Queries use
 * run_on_main_and_wait and answer false, or all-false state, once forget has cleared both pointers
 * after the widget is destroyed.
 */
#include "platform/gtk/gtk_window.hpp"

#include <utility>

#include "platform/gtk/main_thread.hpp"

namespace korvi::platform::gtk {

GtkMainWindow::GtkMainWindow(GtkWindow* window, WebKitWebView* view, std::string origin_prefix)
    : window_(window), view_(view), origin_prefix_(std::move(origin_prefix)) {}

void GtkMainWindow::forget() {
  window_ = nullptr;
  view_ = nullptr;
}

// window_ is checked when the task runs, not when it is queued, so a task queued before
// destruction does nothing afterwards.
void GtkMainWindow::on_main(std::function<void(GtkWindow*, WebKitWebView*)> task) {
  run_on_main([this, task = std::move(task)] {
    if (window_ != nullptr) task(window_, view_);
  });
}

void GtkMainWindow::minimize() {
  on_main([](GtkWindow* window, WebKitWebView*) { gtk_window_iconify(window); });
}

void GtkMainWindow::toggle_maximize() {
  on_main([](GtkWindow* window, WebKitWebView*) {
    if (gtk_window_is_maximized(window) != FALSE) {
      gtk_window_unmaximize(window);
    } else {
      gtk_window_maximize(window);
    }
  });
}

void GtkMainWindow::close() {
  on_main([](GtkWindow* window, WebKitWebView*) { gtk_window_close(window); });
}

bool GtkMainWindow::is_maximized() const {
  return run_on_main_and_wait(
      [this] { return window_ != nullptr && gtk_window_is_maximized(window_) != FALSE; });
}

bool GtkMainWindow::is_decorated() const {
  return run_on_main_and_wait(
      [this] { return window_ != nullptr && gtk_window_get_decorated(window_) != FALSE; });
}

Json GtkMainWindow::state() const {
  return run_on_main_and_wait([this] {
    Json answer = {
        {"maximized", false}, {"minimized", false}, {"visible", false}, {"focused", false}};
    // After forget, all four flags stay false.
    if (window_ == nullptr) return answer;
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
    // A window that has no GdkWindow yet is treated as having no state flags.
    const GdkWindowState flags = gdk != nullptr ? gdk_window_get_state(gdk) : GdkWindowState{};
    answer["maximized"] = (flags & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    answer["minimized"] = (flags & GDK_WINDOW_STATE_ICONIFIED) != 0;
    answer["visible"] = gtk_widget_get_visible(GTK_WIDGET(window_)) != FALSE;
    answer["focused"] = gtk_window_is_active(window_) != FALSE;
    return answer;
  });
}

void GtkMainWindow::start_dragging() {
  on_main([](GtkWindow* window, WebKitWebView*) {
    // The press happened in the page; the pointer's current position stands in for it.
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer == nullptr) return;
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    // Starts a window-manager move with button 1, anchored at the pointer's root coordinates.
    gtk_window_begin_move_drag(window, 1, x, y, GDK_CURRENT_TIME);
  });
}

void GtkMainWindow::bring_to_front() {
  on_main([](GtkWindow* window, WebKitWebView*) {
    // Each step is independent: a window manager that refuses one still gets the others.
    gtk_window_deiconify(window);
    gtk_widget_show(GTK_WIDGET(window));
    // Present and focus both use GDK_CURRENT_TIME, since no event timestamp is available here.
    gtk_window_present_with_time(window, GDK_CURRENT_TIME);
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
    if (gdk != nullptr) gdk_window_focus(gdk, GDK_CURRENT_TIME);
  });
}

void GtkMainWindow::run_script(std::string script) {
  on_main([this, script = std::move(script)](GtkWindow*, WebKitWebView* view) {
    const char* uri = webkit_web_view_get_uri(view);
    if (uri == nullptr || std::string_view(uri).rfind(origin_prefix_, 0) != 0) return;
    webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
  });
}

}  // namespace korvi::platform::gtk
