#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "embed/source_files.hpp"
#include "korvi/common/result.hpp"

namespace korvi::embed {

/// Brotli-compresses `bytes` at `quality` (0 to 11) in one go.
Result<std::string> brotli_compress(std::string_view bytes, int quality);

/// Compresses every file, spread over the machine's cores; answers in the order given.
Result<std::vector<std::string>> compress_all(std::span<const SourceFile> files, int quality);

}  // namespace korvi::embed
