#pragma once

#include <filesystem>
#include <string_view>

#include "http/message.hpp"

namespace korvi::service::web {

/// How a path that names no file is answered.
enum class Missing { index_page, not_found };

/// Serves a file under `root` for a raw URL path. Paths that leave the root are refused; with
/// Missing::index_page, paths without a file extension fall back to index.html (client routing).
Reply serve_file(const std::filesystem::path& root, std::string_view raw_path, bool head_only,
                 Missing missing_file = Missing::index_page);

/// Where the built interface is: `configured` when given, else <repo>/web/dist found from the
/// executable's folder or the working directory.
std::filesystem::path find_web_root(const std::string& configured);

}  // namespace korvi::service::web
