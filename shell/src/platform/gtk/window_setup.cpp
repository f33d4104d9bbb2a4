#include "platform/gtk/window_setup.hpp"

#include <cstdio>

namespace korvi::platform::gtk {
namespace {

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer /*data*/) {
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

}  // namespace

GObjectPtr<WebKitWebContext> create_web_context(const std::string& data_dir) {
  const std::string web_data = data_dir + "/webdata";
  const std::string web_cache = data_dir + "/webcache";
  auto data_manager = adopt(webkit_website_data_manager_new(
      "base-data-directory", web_data.c_str(), "base-cache-directory", web_cache.c_str(), nullptr));
  auto context = adopt(webkit_web_context_new_with_website_data_manager(data_manager.get()));
  if (!context) return context;
  // One page, served from memory: the smallest cache model fits and saves memory.
  webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return context;
}

WebKitWebView* create_web_view(WebKitWebContext* context, WebKitUserContentManager* content,
                               bool automation) {
  auto web_settings = adopt(webkit_settings_new());
  g_object_set(web_settings.get(), "javascript-can-open-windows-automatically", FALSE,
               "enable-developer-extras", automation ? TRUE : FALSE,
               "enable-write-console-messages-to-stdout", automation ? TRUE : FALSE,
               "enable-media-stream", TRUE, "enable-webaudio", TRUE, "enable-webgl", FALSE,
               // Software rendering starts faster and uses far less memory on machines
               // without a GPU, and the interface needs no 3D.
               "hardware-acceleration-policy", WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER, nullptr);
  return WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, "settings",
      web_settings.get(), "is-controlled-by-automation", automation ? TRUE : FALSE, nullptr));
}

GtkWindow* create_main_window(const WindowSettings& settings, WebKitWebView* view) {
  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  // A request to close the view (a WebDriver session ending, or the page's window.close())
  // closes the window, which ends the application like any other close.
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_window_close), window);
  gtk_window_set_title(window, settings.title.c_str());
  gtk_window_set_default_size(window, settings.width, settings.height);
  gtk_window_set_decorated(window, settings.decorated ? TRUE : FALSE);
  gtk_window_set_resizable(window, TRUE);
  if (settings.centered) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  GdkGeometry hints{};
  hints.min_width = settings.min_width;
  hints.min_height = settings.min_height;
  gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  return window;
}

void report_first_paint(WebKitWebView* view) {
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
}

}  // namespace korvi::platform::gtk
