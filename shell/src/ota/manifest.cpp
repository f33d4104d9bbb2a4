/*
 * Turns the feed body into a manifest, decides from the update record whether the feed's version
 * should be downloaded, and reads the version out of a signature's trusted comment.
 */
#include "ota/manifest.hpp"

#include <nlohmann/json.hpp>

namespace korvi::ota {

Result<BundleManifest> parse_manifest(std::string_view body) {
  const auto unreadable = [](const std::string& why) {
    return fail("the feed isn't readable: " + why);
  };
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(body);
  } catch (const nlohmann::json::exception& error) {
    return unreadable(error.what());
  }
  if (!json.is_object()) return unreadable("expected an object");
  BundleManifest manifest;
  // Fields are checked in the order version, url, signature, and the first one missing or not a
  // string decides the error; other keys are ignored.
  for (const auto& [key, out] : {std::pair<const char*, std::string*>{"version", &manifest.version},
                                 {"url", &manifest.url},
                                 {"signature", &manifest.signature}}) {
    const auto it = json.find(key);
    if (it == json.end()) return unreadable(std::string("missing field `") + key + "`");
    if (!it->is_string()) return unreadable(std::string("`") + key + "` is not a text");
    *out = it->get<std::string>();
  }
  return manifest;
}

FeedDecision decide(const UpdateRecord& record, const Semver& app_version,
                    const std::string& feed_text, const Semver& feed_version) {
  Semver current = app_version;
  if (record.active) {
    if (auto active = parse_semver(*record.active)) current = std::move(*active);
  }
  // Strictly newer only: with app 1.2.0 and active "1.3.0", a feed at 1.3.0 is nothing new; an
  // active text that does not parse falls back to the app version.
  if (!(feed_version > current)) return FeedDecision::nothing_new;
  if (is_bad(record, feed_text)) return FeedDecision::nothing_new;
  if (record.staged && *record.staged == feed_text) return FeedDecision::already_staged;
  return FeedDecision::download;
}

bool signed_for(std::string_view trusted_comment, std::string_view version) {
  constexpr std::string_view kField = "version:";
  while (true) {
    const auto tab = trusted_comment.find('\t');
    std::string_view field = trusted_comment.substr(0, tab);
    if (field.starts_with(kField)) {
      field.remove_prefix(kField.size());
      while (field.starts_with('v')) field.remove_prefix(1);
      return field == version;
    }
    if (tab == std::string_view::npos) return false;
    trusted_comment.remove_prefix(tab + 1);
  }
}

}  // namespace korvi::ota
