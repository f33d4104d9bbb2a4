#pragma once

#include <gtk/gtk.h>

#include <mutex>
#include <string>

#include "platform/gtk/gobject_ptr.hpp"
#include "platform/shell.hpp"

namespace korvi::platform::gtk {

/// A tray icon on the XEmbed system tray (GtkStatusIcon), which, unlike app indicators,
/// reports which button was released on it.
class GtkTray final : public Tray {
 public:
  /// Creates the icon on the main thread.
  static Result<std::unique_ptr<GtkTray>> create(TraySettings settings);

  Result<void> set_look(const std::string& png, const std::string& tooltip) override;

  /// What the icon shows and where: tooltip, counts of attention-coloured pixels, and its
  /// on-screen area when a tray hosts it (for tests that look at or click it).
  Json describe() const override;

  explicit GtkTray(TraySettings settings);

 private:
  static gboolean on_button_release(GtkStatusIcon* icon, GdkEventButton* event, gpointer self);
  static void on_popup_menu(GtkStatusIcon* icon, guint button, guint time, gpointer self);
  static void on_menu_item(GtkMenuItem* item, gpointer self);

  TraySettings settings_;
  GObjectPtr<GtkStatusIcon> icon_;
  GObjectPtr<GtkWidget> menu_;
};

/// Decodes an encoded PNG into a pixbuf, or answers the decoder's error text.
Result<GObjectPtr<GdkPixbuf>> decode_png(const std::string& png);

}  // namespace korvi::platform::gtk
