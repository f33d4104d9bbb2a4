#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvi {

/// Turns a request path into a relative path that cannot leave the folder it is joined to.
/// Leading '/' are dropped; any empty, `.` or `..` component, backslash, colon (drive
/// prefixes, alternate data streams), NUL or other control character, a name ending in a dot
/// or space, or a Windows device name (`con`, `nul.txt`, `com1`…) refuses the path.
std::optional<std::string> safe_relative_path(std::string_view path);

}  // namespace korvi
