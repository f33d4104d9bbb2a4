#pragma once

#include <string>
#include <string_view>

namespace korvi {

/// The content type the web view gets for a file, chosen by its extension (any case).
/// Text types carry `; charset=utf-8`; unknown extensions are `application/octet-stream`.
std::string content_type_for(std::string_view path);

}  // namespace korvi
