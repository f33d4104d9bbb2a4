#pragma once

#include <memory>

#include "ota/serving_root.hpp"
#include "platform/shell.hpp"

namespace korvi::ota {

/// Serves the interface from the active bundle folder when one is set and otherwise from
/// the compiled-in files. While a bundle serves, a missing file is not found: mixing two
/// interface builds in one page would be worse than a page that fails and gets rolled back.
class BundleAssetProvider : public platform::AssetProvider {
 public:
  /// `compiled` answers while `root` is empty.
  BundleAssetProvider(std::shared_ptr<const ServingRoot> root,
                      std::shared_ptr<const platform::AssetProvider> compiled);

  /// The file at `path` ("/" means "/index.html"), or nullopt.
  std::optional<platform::Asset> load(std::string_view path) const override;

 private:
  std::shared_ptr<const ServingRoot> root_;
  std::shared_ptr<const platform::AssetProvider> compiled_;
};

}  // namespace korvi::ota
