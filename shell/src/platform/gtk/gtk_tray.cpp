/*
 * Creates the tray icon on GtkStatusIcon and provides the PNG decoding shared with the clipboard
 * commands. create decodes the image, builds the icon and a popup menu from the settings, and
 * connects three signal handlers that receive the GtkTray pointer as user data. The tray object
 * must therefore outlive its icon and menu. Left-button releases go to on_primary_click,
 * right-button popup requests show the menu, and menu items report their id through on_menu.
 * set_look and describe do their GTK work on the main thread through run_on_main_and_wait.
 */
#include "platform/gtk/gtk_tray.hpp"

#include <cstdlib>
#include <utility>

#include "platform/gtk/main_thread.hpp"

// GtkStatusIcon is deprecated in GTK 3 but remains the only GTK tray that reports button
// releases on the icon itself; the program needs the left-button release.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace korvi::platform::gtk {

Result<GObjectPtr<GdkPixbuf>> decode_png(const std::string& png) {
  // Creates a loader that accepts only PNG; a null loader means the PNG decoder is unavailable.
  auto loader = adopt(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (!loader) return fail("The PNG decoder is not available");
  ErrorSlot error;
  const auto* bytes = reinterpret_cast<const guchar*>(png.data());
  // All the bytes are written before the loader is closed; the close step is what reports
  // truncated data.
  if (gdk_pixbuf_loader_write(loader.get(), bytes, png.size(), error.out()) == FALSE ||
      gdk_pixbuf_loader_close(loader.get(), error.out()) == FALSE) {
    return fail("The tray image could not be decoded: " + error.message());
  }
  // The pixbuf belongs to the loader, so retain takes its own reference before the loader is
  // released on return.
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (pixbuf == nullptr) return fail("The tray image could not be decoded");
  return retain(pixbuf);
}

GtkTray::GtkTray(TraySettings settings) : settings_(std::move(settings)) {}

Result<std::unique_ptr<GtkTray>> GtkTray::create(TraySettings settings) {
  auto pixbuf = decode_png(settings.png);
  if (!pixbuf) return pixbuf.error();
  auto tray = std::make_unique<GtkTray>(std::move(settings));
  // The icon takes its own hold on the pixbuf, so the decoded result can be dropped when create
  // returns.
  tray->icon_ = adopt(gtk_status_icon_new_from_pixbuf(pixbuf->get()));
  gtk_status_icon_set_name(tray->icon_.get(), tray->settings_.id.c_str());
  gtk_status_icon_set_title(tray->icon_.get(), tray->settings_.tooltip.c_str());
  gtk_status_icon_set_tooltip_text(tray->icon_.get(), tray->settings_.tooltip.c_str());

  // gtk_menu_new returns a floating reference; ref_sink turns it into a full one that adopt owns.
  // This keeps the menu alive even though it has no parent widget.
  GtkWidget* menu = GTK_WIDGET(g_object_ref_sink(gtk_menu_new()));
  tray->menu_ = adopt(menu);
  for (const auto& entry : tray->settings_.menu) {
    GtkWidget* item = gtk_menu_item_new_with_label(entry.text.c_str());
    // Stores the entry id as the widget name; on_menu_item reads it back to report which item was
    // chosen.
    gtk_widget_set_name(item, entry.id.c_str());
    // The raw pointer stays valid after create returns, because moving the unique_ptr does not
    // move the GtkTray it points to.
    g_signal_connect(item, "activate", G_CALLBACK(on_menu_item), tray.get());
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    gtk_widget_show(item);
  }
  g_signal_connect(tray->icon_.get(), "button-release-event", G_CALLBACK(on_button_release),
                   tray.get());
  g_signal_connect(tray->icon_.get(), "popup-menu", G_CALLBACK(on_popup_menu), tray.get());
  gtk_status_icon_set_visible(tray->icon_.get(), TRUE);
  return tray;
}

gboolean GtkTray::on_button_release(GtkStatusIcon* /*icon*/, GdkEventButton* event, gpointer self) {
  auto* tray = static_cast<GtkTray*>(self);
  if (event->type == GDK_BUTTON_RELEASE && event->button == GDK_BUTTON_PRIMARY &&
      tray->settings_.on_primary_click) {
    tray->settings_.on_primary_click();
  }
  // Returning FALSE lets other handlers see the release as well.
  return FALSE;
}

void GtkTray::on_popup_menu(GtkStatusIcon* icon, guint button, guint time, gpointer self) {
  auto* tray = static_cast<GtkTray*>(self);
  // Only the secondary button opens the menu; popup requests with any other button value are
  // ignored.
  if (button != GDK_BUTTON_SECONDARY) return;
  gtk_menu_popup(GTK_MENU(tray->menu_.get()), nullptr, nullptr, gtk_status_icon_position_menu, icon,
                 button, time);
}

void GtkTray::on_menu_item(GtkMenuItem* item, gpointer self) {
  auto* tray = static_cast<GtkTray*>(self);
  if (tray->settings_.on_menu) tray->settings_.on_menu(gtk_widget_get_name(GTK_WIDGET(item)));
}

Result<void> GtkTray::set_look(const std::string& png, const std::string& tooltip) {
  // Decoding happens on the calling thread; only applying the look needs the main thread.
  auto pixbuf = decode_png(png);
  if (!pixbuf) return pixbuf.error();
  run_on_main_and_wait([this, &pixbuf, &tooltip] {
    gtk_status_icon_set_from_pixbuf(icon_.get(), pixbuf->get());
    gtk_status_icon_set_tooltip_text(icon_.get(), tooltip.c_str());
    gtk_status_icon_set_title(icon_.get(), tooltip.c_str());
  });
  return {};
}

namespace {

// Each channel must lie within 24 of its target. For example, (0xF0,0xC0,0x30) against amber
// (0xFF,0xB2,0x24) differs by 15, 14 and 12, so it counts.
bool near(const guchar* pixel, int red, int green, int blue) {
  constexpr int kTolerance = 24;
  return std::abs(pixel[0] - red) <= kTolerance && std::abs(pixel[1] - green) <= kTolerance &&
         std::abs(pixel[2] - blue) <= kTolerance;
}

}  // namespace

Json GtkTray::describe() const {
  return run_on_main_and_wait([this] {
    GdkRectangle area{};
    const bool embedded = gtk_status_icon_is_embedded(icon_.get()) != FALSE;
    // A geometry is read only when a tray hosts the icon; otherwise area stays all zero.
    if (embedded) gtk_status_icon_get_geometry(icon_.get(), nullptr, &area, nullptr);
    // Counting the attention colours in the image actually shown lets tests check the
    // icon without knowing how it was drawn.
    int amber = 0;
    int green = 0;
    GdkPixbuf* pixbuf = gtk_status_icon_get_pixbuf(icon_.get());
    // Only four-channel pixbufs are scanned; any other layout reports zero for both counts.
    if (pixbuf != nullptr && gdk_pixbuf_get_n_channels(pixbuf) == 4) {
      const int width = gdk_pixbuf_get_width(pixbuf);
      const int height = gdk_pixbuf_get_height(pixbuf);
      const int stride = gdk_pixbuf_get_rowstride(pixbuf);
      const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          // Rows are addressed by rowstride, which can exceed width times four.
          const guchar* pixel =
              pixels + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 4;
          // Pixels with alpha below 200 are skipped, so faint edge pixels do not count toward
          // either colour.
          if (pixel[3] < 200) continue;
          if (near(pixel, 0xFF, 0xB2, 0x24)) ++amber;
          if (near(pixel, 0x3D, 0xD6, 0x8C)) ++green;
        }
      }
    }
    // The tooltip copy is GLib memory freed by GCharPtr; a null tooltip is reported as empty text.
    GCharPtr tooltip(gtk_status_icon_get_tooltip_text(icon_.get()));
    return Json{{"id", settings_.id},    {"tooltip", tooltip ? tooltip.get() : ""},
                {"amber_pixels", amber}, {"green_pixels", green},
                {"embedded", embedded},  {"x", area.x},
                {"y", area.y},           {"width", area.width},
                {"height", area.height}};
  });
}

}  // namespace korvi::platform::gtk

G_GNUC_END_IGNORE_DEPRECATIONS
