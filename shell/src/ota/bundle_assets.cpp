/*
 * Serves interface files from the active bundle folder when the serving root names one, and
 * otherwise passes every request to the compiled-in provider unchanged.
 */
#include "ota/bundle_assets.hpp"

#include <fstream>
#include <iterator>

#include "lib/asset_path.hpp"
#include "lib/content_type.hpp"

namespace korvi::ota {

BundleAssetProvider::BundleAssetProvider(std::shared_ptr<const ServingRoot> root,
                                         std::shared_ptr<const platform::AssetProvider> compiled)
    : root_(std::move(root)), compiled_(std::move(compiled)) {}

std::optional<platform::Asset> BundleAssetProvider::load(std::string_view path) const {
  // The root is read once, so a single load uses one folder even if the root is changed while it
  // runs.
  const auto root = root_->get();
  if (!root) return compiled_->load(path);
  if (path == "/" || path.empty()) path = "/index.html";
  const auto relative = safe_relative_path(path);
  if (!relative) return std::nullopt;
  const auto file = *root / *relative;
  std::error_code error;
  // A directory or a missing path answers not found, with no fallback to the compiled-in files.
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  platform::Asset asset;
  asset.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  asset.content_type = content_type_for(*relative);
  return asset;
}

}  // namespace korvi::ota
