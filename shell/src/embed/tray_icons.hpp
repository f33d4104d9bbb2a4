#pragma once

#include <string>

#include "korvi/common/result.hpp"

namespace korvi::embed {

/// The status dot drawn at the upper right of the glyph, if any.
enum class StatusDot { none, working, needs_you };

/// Where the head sits: the tray leaves room for the dot at the upper right, the
/// application icon centres it.
enum class Placement { tray, centered };

/// Draws the face-like glyph as a square PNG of `size` pixels with a transparent background.
Result<std::string> draw_glyph_png(int size, StatusDot dot, Placement placement = Placement::tray);

}  // namespace korvi::embed
