#pragma once

// Owning handles for the cairo objects the icon drawing uses.

#include <cairo.h>

#include <memory>

namespace korvi::embed {

struct CairoSurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

/// An owned cairo surface.
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;
/// An owned cairo drawing context.
using CairoContext = std::unique_ptr<cairo_t, CairoContextDeleter>;

}  // namespace korvi::embed
