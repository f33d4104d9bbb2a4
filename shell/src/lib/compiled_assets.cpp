#include "lib/compiled_assets.hpp"

#include <brotli/decode.h>

#include <cstdint>
#include <string>

#include "lib/asset_path.hpp"

namespace korvi {
namespace {

std::optional<std::string> brotli_decode(std::string_view compressed, std::size_t size) {
  std::string out(size, '\0');
  std::size_t decoded = size;
  const auto status = BrotliDecoderDecompress(
      compressed.size(), reinterpret_cast<const std::uint8_t*>(compressed.data()), &decoded,
      reinterpret_cast<std::uint8_t*>(out.data()));
  // A size mismatch means the table and the blob disagree; serving a truncated script
  // would fail in far more confusing ways than a missing file.
  if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != size) return std::nullopt;
  return out;
}

}  // namespace

CompiledAssetProvider::CompiledAssetProvider(std::span<const embedded::EmbeddedFile> files) {
  by_path_.reserve(files.size());
  for (const auto& file : files) by_path_.emplace(file.path, &file);
}

std::optional<platform::Asset> CompiledAssetProvider::load(std::string_view path) const {
  const auto relative = safe_relative_path(path == "/" || path.empty() ? "/index.html" : path);
  if (!relative) return std::nullopt;
  const auto found = by_path_.find("/" + *relative);
  if (found == by_path_.end()) return std::nullopt;

  const auto& file = *found->second;
  auto bytes = brotli_decode(file.compressed, file.size);
  if (!bytes) return std::nullopt;
  return platform::Asset{std::move(*bytes), std::string(file.content_type)};
}

}  // namespace korvi
