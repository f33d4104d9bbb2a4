// korvi-icons: draws the tray images and the application icon as PNG files.
// Run by the build; see shell/cmake/Embed.cmake.

#include <array>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <tuple>

#include "embed/file_output.hpp"
#include "embed/tray_icons.hpp"

namespace fs = std::filesystem;
using korvi::embed::Placement;
using korvi::embed::StatusDot;

// Takes exactly one argument, the output folder, and writes four fixed images into it.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: korvi-icons OUT_DIR\n";
    return EXIT_FAILURE;
  }
  const fs::path out_dir = argv[1];
  // Tray images are 64 pixels with room left for the status dot; the application icon is 256
  // pixels with the head centred.
  const std::array<std::tuple<std::string_view, int, StatusDot, Placement>, 4> images{{
      {"tray-plain.png", 64, StatusDot::none, Placement::tray},
      {"tray-working.png", 64, StatusDot::working, Placement::tray},
      {"tray-needs-you.png", 64, StatusDot::needs_you, Placement::tray},
      {"korvi.png", 256, StatusDot::none, Placement::centered},
  }};
  for (const auto& [name, size, dot, placement] : images) {
    auto png = korvi::embed::draw_glyph_png(size, dot, placement);
    // A drawing failure becomes a Result<void> so one check covers both steps; the first failure
    // ends the run, leaving earlier images in place.
    auto written = png ? korvi::embed::write_if_changed(out_dir / name, *png)
                       : korvi::Result<void>(png.error());
    if (!written) {
      std::cerr << "korvi-icons: " << name << ": " << written.error().message << "\n";
      return EXIT_FAILURE;
    }
  }
  return EXIT_SUCCESS;
}
