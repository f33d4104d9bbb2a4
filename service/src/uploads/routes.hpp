#pragma once

#include <vector>

#include "http/router.hpp"

namespace korvi::service::uploads {

/// Chat files: upload slots, completion, links, deletion and each chat's list.
std::vector<Route> routes();

/// The storage addresses the signed links point at: PUT of an upload's bytes, GET of a file.
std::vector<Route> storage_routes();

/// Path prefix of upload addresses, which the signed upload links point at.
inline constexpr std::string_view kUploadPathPrefix = "/storage/uploads/";

}  // namespace korvi::service::uploads
