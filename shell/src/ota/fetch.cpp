// The bundle fetch: feed, version decision, archive download, signature, unpacking, staging.

#include <system_error>

#include "ota/download.hpp"
#include "ota/manifest.hpp"
#include "ota/ota.hpp"
#include "ota/reconcile.hpp"
#include "ota/record_file.hpp"
#include "ota/signature.hpp"
#include "ota/unpack.hpp"

namespace korvi::ota {
namespace fs = std::filesystem;
namespace {

// Also the failure text when the feed itself passes the same size limit.
constexpr std::string_view kTooBig = "the bundle is too big";

/// The download's working folder: the bundle folder with its extension replaced, so that
/// it never has the name of a version and the next prune clears it when it is left behind.
fs::path working_folder_for(const fs::path& bundle) {
  fs::path working = bundle;
  working.replace_extension("unpacking");
  return working;
}

}  // namespace

Result<platform::Json> Ota::fetch(const std::stop_token& stop) {
  // With no public key updates are off, and the fetch answers null as if nothing were new.
  if (!settings_.public_key) return platform::Json(nullptr);
  const DownloadControl control{settings_.stall_timeout, stop};
  // Held for the whole fetch, downloads included, so a second fetch waits until this one finishes
  // or stalls out.
  std::lock_guard serialised(fetch_mutex_);
  auto feed = download(feed_url(), kMaxBundleBytes, kTooBig, {}, control);
  if (!feed) return feed.error();
  auto manifest = parse_manifest(*feed);
  if (!manifest) return manifest.error();
  auto version = parse_semver(manifest->version);
  if (!version) return version.error();
  // The record lock lives only inside this lambda, so it is released before any download starts.
  const FeedDecision decision = [&] {
    const std::lock_guard lock(record_mutex_);
    return decide(record_, settings_.app_version, manifest->version, *version);
  }();
  switch (decision) {
    case FeedDecision::nothing_new:
      return platform::Json(nullptr);
    case FeedDecision::already_staged:
      return platform::Json(manifest->version);
    case FeedDecision::download:
      break;
  }
  return download_and_stage(manifest->version, manifest->url, manifest->signature, control);
}

Result<platform::Json> Ota::download_and_stage(const std::string& version, const std::string& url,
                                               const std::string& signature,
                                               const DownloadControl& control) {
  // The archive is held in memory and verified whole before anything touches the disk.
  auto archive = download(url, kMaxBundleBytes, kTooBig, {}, control);
  if (!archive) return archive.error();
  if (auto signed_ok = check_signed_for(*settings_.public_key, signature, *archive, version,
                                        "the bundle wasn't signed for " + version);
      !signed_ok) {
    return signed_ok.error();
  }
  const fs::path bundle = bundle_folder(settings_.update_dir, version);
  const fs::path working = working_folder_for(bundle);
  std::error_code error;
  // Clears a working folder left by an earlier interrupted fetch so the unpack starts empty; this
  // error is ignored.
  fs::remove_all(working, error);
  if (fs::create_directories(working, error); error) return fail(error.message());
  if (auto unpacked = unpack_bundle(*archive, working); !unpacked) {
    fs::remove_all(working, error);
    return unpacked.error();
  }
  if (!has_start_page(working)) {
    fs::remove_all(working, error);
    return fail("the bundle has no index.html");
  }
  // An existing folder of this version is removed so the rename can put the new one in its place.
  fs::remove_all(bundle, error);
  if (fs::rename(working, bundle, error); error) return fail(error.message());
  {
    // The version is recorded as staged only after its folder has been moved into place, so a
    // failed unpack or move leaves the record as it was.
    std::lock_guard lock(record_mutex_);
    record_.staged = version;
  }
  (void)save();
  // Keeps only the active and newly staged versions, so a previously staged bundle's folder goes
  // now.
  prune();
  return platform::Json(version);
}

}  // namespace korvi::ota
