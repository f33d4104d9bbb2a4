#include "embed/tray_icons.hpp"

#include <numbers>

#include "embed/cairo_handles.hpp"

namespace korvi::embed {
namespace {

// The drawing is laid out on a 64-unit grid and scaled, so every size shows the same glyph.
// Edges sit on multiples of 4 units, whole pixels at 16 px, so the smallest tray stays crisp.
constexpr double kGrid = 64.0;

struct Rgb {
  double r, g, b;
};

constexpr Rgb hex(unsigned value) {
  return {((value >> 16) & 0xff) / 255.0, ((value >> 8) & 0xff) / 255.0, (value & 0xff) / 255.0};
}

constexpr Rgb kGlyph = hex(0xF5F2EC);
constexpr Rgb kWorking = hex(0x3DD68C);
constexpr Rgb kNeedsYou = hex(0xFFB224);

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  constexpr double kQuarter = std::numbers::pi / 2;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kQuarter, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kQuarter);
  cairo_arc(cr, x + r, y + h - r, r, kQuarter, 2 * kQuarter);
  cairo_arc(cr, x + r, y + r, r, 2 * kQuarter, 3 * kQuarter);
  cairo_close_path(cr);
}

void draw_head(cairo_t* cr) {
  cairo_set_source_rgb(cr, kGlyph.r, kGlyph.g, kGlyph.b);
  rounded_rect(cr, 4, 8, 52, 52, 16);
  cairo_fill(cr);

  // Eyes and smile are cut out of the head, so the glyph reads on light and dark panels.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  rounded_rect(cr, 16, 20, 8, 16, 4);
  rounded_rect(cr, 36, 20, 8, 16, 4);
  cairo_fill(cr);

  cairo_set_line_width(cr, 6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_arc(cr, 30, 40, 10, std::numbers::pi * 0.2, std::numbers::pi * 0.8);
  cairo_stroke(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void draw_dot(cairo_t* cr, const Rgb& colour) {
  constexpr double kX = 52, kY = 12, kRadius = 8, kGap = 4;
  // A transparent ring parts the dot from the head at small sizes.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_arc(cr, kX, kY, kRadius + kGap, 0, 2 * std::numbers::pi);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
  cairo_arc(cr, kX, kY, kRadius, 0, 2 * std::numbers::pi);
  cairo_fill(cr);
}

cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Result<std::string> draw_glyph_png(int size, StatusDot dot, Placement placement) {
  if (size < 8 || size > 1024) return fail("Icon size must be 8 to 1024 pixels");
  CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return fail("Cannot create an image surface");
  }
  {
    CairoContext cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), size / kGrid, size / kGrid);
    // The tray head spans x 4..56 and y 8..60; this moves it to 6..58 both ways.
    if (placement == Placement::centered) cairo_translate(cr.get(), 2, -2);
    draw_head(cr.get());
    if (dot == StatusDot::working) draw_dot(cr.get(), kWorking);
    if (dot == StatusDot::needs_you) draw_dot(cr.get(), kNeedsYou);
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return fail("Cannot draw the icon");
  }

  std::string png;
  if (cairo_surface_write_to_png_stream(surface.get(), append_to_string, &png) !=
      CAIRO_STATUS_SUCCESS) {
    return fail("Cannot encode the icon as PNG");
  }
  return png;
}

}  // namespace korvi::embed
