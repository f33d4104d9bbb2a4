// Checks the library the build generated from the real interface folder (or the
// placeholder page): the table must agree with the blob the assembler pulled in.

#include "lib/embedded.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "embed/cairo_handles.hpp"
#include "lib/asset_path.hpp"
#include "lib/compiled_assets.hpp"

namespace korvi::embedded {
namespace {

// Walks every entry of the generated table. Paths must be strictly ascending, so sorted with no
// duplicates, and must pass safe_relative_path. Each must decode to exactly the recorded size and
// type, and the root must then answer a page containing an html tag.
TEST(EmbeddedInterface, TableMatchesTheBlob) {
  const auto files = embedded_web_files();
  ASSERT_FALSE(files.empty());
  const CompiledAssetProvider provider(files);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto& file = files[i];
    if (i > 0) {
      EXPECT_LT(files[i - 1].path, file.path) << "sorted and unique";
    }
    ASSERT_TRUE(safe_relative_path(file.path)) << file.path;
    const auto asset = provider.load(file.path);
    ASSERT_TRUE(asset) << file.path << " does not decode";
    EXPECT_EQ(asset->bytes.size(), file.size) << file.path;
    EXPECT_EQ(asset->content_type, file.content_type);
  }
  const auto page = provider.load("/");
  ASSERT_TRUE(page);
  EXPECT_NE(page->bytes.find("<html"), std::string::npos);
}

// The fingerprint is checked by shape only: sixteen characters, each a lowercase hexadecimal
// digit.
TEST(EmbeddedInterface, FingerprintIsSixteenLowerHex) {
  const auto fingerprint = build_fingerprint();
  EXPECT_EQ(fingerprint.size(), 16U);
  EXPECT_EQ(fingerprint.find_first_not_of("0123456789abcdef"), std::string_view::npos)
      << fingerprint;
}

// Reads a PNG back through cairo; pixels are premultiplied ARGB in native byte order.
class DecodedPng {
 public:
  // Decodes at once, with cairo pulling bytes through read() and `this` passed as its closure.
  // When decoding fails cairo still hands back a surface in an error state, which ok() reports.
  explicit DecodedPng(std::string_view png) : png_(png) {
    surface_.reset(cairo_image_surface_create_from_png_stream(&DecodedPng::read, this));
  }
  bool ok() const { return cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(surface_.get()); }
  int height() const { return cairo_image_surface_get_height(surface_.get()); }
  // Reads one pixel as a 32-bit word: y rows of stride bytes, then 4 bytes per pixel. For (52, 12)
  // that is 12 strides plus 208 bytes; memcpy avoids an unaligned, type-punned read.
  std::uint32_t argb(int x, int y) const {
    const auto* row =
        cairo_image_surface_get_data(surface_.get()) +
        static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_.get());
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, row + std::ptrdiff_t{4} * x, 4);
    return pixel;
  }

 private:
  // Hands cairo exactly `length` bytes from the front of the remaining view and advances past
  // them; a remainder shorter than asked for is answered as a read error.
  static cairo_status_t read(void* self, unsigned char* data, unsigned int length) {
    auto& png = static_cast<DecodedPng*>(self)->png_;
    if (png.size() < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, png.data(), length);
    png.remove_prefix(length);
    return CAIRO_STATUS_SUCCESS;
  }

  std::string_view png_;
  embed::CairoSurface surface_;
};

TEST(TrayImages, GlyphWithTheRightDotOnTransparency) {
  // Every expected colour is either fully transparent or fully opaque with alpha FF, so
  // premultiplication leaves the colour bytes unchanged.
  constexpr std::uint32_t kTransparent = 0x00000000;
  constexpr std::uint32_t kGlyph = 0xFFF5F2EC;
  struct Case {
    TrayLook look;
    std::uint32_t dot;
  };
  for (const auto& c : {Case{TrayLook::plain, kTransparent}, Case{TrayLook::working, 0xFF3DD68C},
                        Case{TrayLook::needs_you, 0xFFFFB224}}) {
    // The look is traced by its number, since the enum has no printer for test output.
    SCOPED_TRACE(static_cast<int>(c.look));
    const DecodedPng image(tray_icon_png(c.look));
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(image.width(), 64);
    EXPECT_EQ(image.height(), 64);
    // Four sample points: the corner must be empty, the head must show the glyph colour, and the
    // eye must be a hole through it. The upper-right point must show the look's dot, which for the
    // plain look is transparent.
    EXPECT_EQ(image.argb(0, 63), kTransparent) << "corner";
    EXPECT_EQ(image.argb(10, 50), kGlyph) << "head";
    EXPECT_EQ(image.argb(20, 28), kTransparent) << "eye cut out";
    EXPECT_EQ(image.argb(52, 12), c.dot) << "dot at the upper right";
  }
}

}  // namespace
}  // namespace korvi::embedded
