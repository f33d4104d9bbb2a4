#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "lib/embedded.hpp"
#include "platform/shell.hpp"

namespace korvi {

/// Serves the interface compiled into the executable, decompressing a file on each request.
class CompiledAssetProvider : public platform::AssetProvider {
 public:
  /// `files` must outlive the provider; the generated table lives for the whole process.
  explicit CompiledAssetProvider(std::span<const embedded::EmbeddedFile> files);

  /// Answers the file at `path` ("/" means "/index.html"), or nullopt when the path is not
  /// a plain relative name, no such file is compiled in, or its data does not decode.
  std::optional<platform::Asset> load(std::string_view path) const override;

 private:
  std::unordered_map<std::string_view, const embedded::EmbeddedFile*> by_path_;
};

}  // namespace korvi
