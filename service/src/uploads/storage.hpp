#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "korvi/common/result.hpp"

namespace korvi::service {
struct Services;
}

namespace korvi::service::uploads {

/// Largest file a chat takes, in bytes.
inline constexpr std::int64_t kMaxFileSize = 26214400;

/// How long a signed upload or download address stays valid.
inline constexpr std::int64_t kAddressTtlMs = 15LL * 60 * 1000;

/// What a signed address allows.
enum class Grant { kPut, kInline, kAttachment };

/// Where stored file contents live: "files" in the data folder.
std::filesystem::path storage_root(const Services& svc);

/// Whether `id` has the shape of an id this service generates, so it is safe as a file name.
bool generated_id(std::string_view id);

/// The query ("expires=…&sig=…") that lets the holder use `grant` on file `id` until `expires_ms`.
/// The key is generated into the data folder on first use; it is never built in.
Result<std::string> sign(const Services& svc, Grant grant, std::string_view id,
                         std::int64_t expires_ms);

/// Whether `sig` is the signature of `grant` on `id` until `expires_ms` and that time lies ahead.
bool verify(const Services& svc, Grant grant, std::string_view id, std::string_view expires,
            std::string_view sig);

/// Writes the content of file `id` (replacing any), through a temporary file and a rename.
Result<void> write_content(const Services& svc, std::string_view id, std::string_view bytes);

/// The content of file `id`.
Result<std::string> read_content(const Services& svc, std::string_view id);

/// The stored size of file `id`, or -1 when it has no content.
std::int64_t content_size(const Services& svc, std::string_view id);

/// Removes the content of file `id`, if there is any.
void remove_content(const Services& svc, std::string_view id);

}  // namespace korvi::service::uploads
