#pragma once

// The pure decisions of a bundle fetch: reading the feed, whether its version is worth
// downloading, and whether the signature's trusted comment names that version.

#include <string>
#include <string_view>

#include "korvi/common/result.hpp"
#include "korvi/common/semver.hpp"
#include "ota/record.hpp"

namespace korvi::ota {

/// The bundle feed's answer.
struct BundleManifest {
  std::string version;
  std::string url;
  std::string signature;  ///< Base64 of the archive's minisign signature file.
};

/// Reads the feed body; fails with "the feed isn't readable: {error}".
Result<BundleManifest> parse_manifest(std::string_view body);

/// What a fetch does with the feed's version.
enum class FeedDecision {
  nothing_new,     ///< Not newer than what runs, or known bad: answer null.
  already_staged,  ///< Answer the staged version without downloading.
  download,
};

/// Compares the feed's version with the active bundle's (when it parses) or else the
/// application's, and looks at `bad` and `staged`.
FeedDecision decide(const UpdateRecord& record, const Semver& app_version,
                    const std::string& feed_text, const Semver& feed_version);

/// Whether the trusted comment (without its "trusted comment: " prefix) names exactly
/// `version` in its first `version:` field; leading `v` characters of the value are dropped.
bool signed_for(std::string_view trusted_comment, std::string_view version);

}  // namespace korvi::ota
