#pragma once

// The durable update record: which interface bundle serves, which one waits for the next
// start, whether the serving one has proved itself, and which versions failed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvi::ota {

/// The update record as kept in `state.json`.
struct UpdateRecord {
  std::string fingerprint;            ///< Build fingerprint of the program that wrote it.
  std::optional<std::string> active;  ///< Version serving the interface; none = compiled-in.
  std::optional<std::string> staged;  ///< Verified, unpacked version waiting to go live.
  bool pending = false;               ///< The active version has not confirmed itself yet.
  std::vector<std::string> bad;       ///< Versions rolled back; never used again.

  friend bool operator==(const UpdateRecord&, const UpdateRecord&) = default;
};

/// A record for this build with nothing active, staged or bad.
UpdateRecord fresh_record(std::string fingerprint);

/// Reads a record; answers nothing for anything that is not a valid record. Missing
/// `active`/`staged` mean null, `fingerprint`, `pending` and `bad` are required, and keys
/// we do not know are ignored.
std::optional<UpdateRecord> parse_record(std::string_view text);

/// Compact JSON with the keys in the order fingerprint, active, staged, pending, bad.
std::string serialise_record(const UpdateRecord& record);

/// Whether `version` is listed in the record's `bad`.
bool is_bad(const UpdateRecord& record, std::string_view version);

}  // namespace korvi::ota
