#pragma once

// What the build compiles into the executable: the interface files, the fingerprint that
// names them, and the tray images. The definitions are generated at build time into the
// korvi_embedded library.

#include <cstddef>
#include <span>
#include <string_view>

namespace korvi::embedded {

/// One compiled-in interface file, kept brotli-compressed.
struct EmbeddedFile {
  std::string_view path;  ///< With a leading '/', e.g. "/assets/index-3f2a.js".
  std::string_view compressed;
  std::size_t size;  ///< Length of the file once decompressed.
  std::string_view content_type;
};

/// Every compiled-in interface file, sorted by path.
std::span<const EmbeddedFile> embedded_web_files();

/// 16 lower-case hex characters naming the compiled-in interface; changes with any of its
/// paths or bytes.
std::string_view build_fingerprint();

/// The three looks of the tray icon.
enum class TrayLook { plain, working, needs_you };

/// The 64 x 64 PNG image for a tray look.
std::string_view tray_icon_png(TrayLook look);

}  // namespace korvi::embedded
