/*
 * Implements the Linux self-update commands. register_self_update builds one SelfUpdater and
 * captures it in both worker-thread commands. check downloads and parses the feed, and stores a
 * release whose semver is greater than the running version in offered_ under the mutex. install
 * reads that stored release back, so it does nothing until a check has offered something. install
 * then checks that the folder is writable, downloads with progress events, verifies that the
 * signature names the offered version, and swaps the executable with replace_file_atomically.
 */
#include "ota/self_update.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "korvi/common/errno_error.hpp"
#include "korvi/common/file_descriptor.hpp"
#include "ota/download.hpp"
#include "ota/signature.hpp"

namespace korvi::ota {
namespace fs = std::filesystem;
namespace {

using platform::Json;

// The feed may be at most 1 MiB (1024 * 1024 bytes) and a release download at most 512 MiB; each
// cap is passed to download together with its oversize text.
constexpr std::size_t kMaxFeedBytes = std::size_t{1024} * 1024;
constexpr std::size_t kMaxReleaseBytes = std::size_t{512} * 1024 * 1024;

// A missing key and a non-string value both give an empty string, which callers treat as absent;
// for example, {"notes": 5} gives "".
std::string optional_text(const nlohmann::json& json, const char* key) {
  const auto it = json.find(key);
  return (it != json.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

/// The release server's answers and what the last check offered.
class SelfUpdater {
 public:
  // The shell's stop token is taken once here, so every later download gets the same token through
  // control().
  SelfUpdater(SelfUpdateSettings settings, platform::Shell& shell)
      : settings_(std::move(settings)), shell_(shell), stop_(shell.stop_token()) {}

  /// Reads the feed; a release newer than what runs is remembered as the one to install.
  Result<std::optional<AppRelease>> check() {
    auto body = download(settings_.release_url + "/desktop/latest.json", kMaxFeedBytes,
                         "the release feed is too big", {}, control());
    if (!body) return body.error();
    auto release = parse_release_feed(*body);
    if (!release) return release.error();
    auto version = parse_semver(release->version);
    if (!version) return version.error();
    // Only a strictly greater version is offered. An equal or older feed version answers an empty
    // optional and leaves offered_ as it was, so an earlier offer stays installable.
    if (!(*version > settings_.current_version)) return std::optional<AppRelease>();
    // The lock guards offered_ because both commands run on worker threads and may overlap.
    const std::lock_guard lock(mutex_);
    offered_ = *release;
    return std::optional<AppRelease>(std::move(*release));
  }

  /// Installs the release the person was shown, not whatever the feed says by now.
  Result<Json> install() {
    // Copies the offer under the lock, so a check running at the same time cannot change the
    // release halfway through this install.
    const std::optional<AppRelease> offered = [this] {
      const std::lock_guard lock(mutex_);
      return offered_;
    }();
    if (!offered) return fail("There is no newer version to install");
    // Found out before the download, which would otherwise be wasted.
    const fs::path folder = settings_.executable.parent_path();
    // replace_file_atomically creates its temporary file in this folder, so write access here is
    // what the swap needs.
    if (::access(folder.c_str(), W_OK) != 0) return fail(unwritable_folder_text(folder));
    auto bytes =
        download(offered->url, kMaxReleaseBytes, "the update is too big", observer(), control());
    if (!bytes) return bytes.error();
    // "Finished" is emitted once the bytes arrive, before the signature check and the swap, so a
    // later failure still comes after a Finished event.
    shell_.emit(std::string(kUpdaterProgressEvent), Json{{"event", "Finished"}});
    // The expected version is the offered one, so an older release with a valid signature, listed
    // under a newer feed entry, fails with the "wasn't signed for" text.
    if (auto verified =
            check_signed_for(settings_.public_key, offered->signature, *bytes, offered->version,
                             "the update wasn't signed for " + offered->version);
        !verified) {
      return verified.error();
    }
    if (auto replaced = replace_file_atomically(settings_.executable, *bytes); !replaced) {
      return replaced.error();
    }
    return Json(nullptr);
  }

  const SelfUpdateSettings& settings() const { return settings_; }

 private:
  // Built for each download from the stall timeout and the stop token captured at construction.
  DownloadControl control() const { return {settings_.stall_timeout, stop_}; }

  // Both callbacks capture this; they stay valid because the command closures hold the shared_ptr
  // that owns the updater.
  DownloadObserver observer() {
    DownloadObserver observer;
    observer.on_start = [this](std::optional<std::size_t> length) {
      Json payload = Json::object();
      payload["event"] = "Started";
      // content_length is null when no length was reported at the start.
      payload["content_length"] = length ? Json(*length) : Json(nullptr);
      shell_.emit(std::string(kUpdaterProgressEvent), std::move(payload));
    };
    observer.on_chunk = [this](std::string_view bytes) {
      Json payload = Json::object();
      payload["event"] = "Progress";
      // Each Progress event carries only this chunk's size, not a running total, so a listener has
      // to add them up.
      payload["chunk_length"] = bytes.size();
      shell_.emit(std::string(kUpdaterProgressEvent), std::move(payload));
    };
    return observer;
  }

  const SelfUpdateSettings settings_;
  platform::Shell& shell_;
  const std::stop_token stop_;
  std::mutex mutex_;
  std::optional<AppRelease> offered_;
};

}  // namespace

// Parsing with exceptions off turns malformed JSON into a discarded value, which fails the
// is_object test instead of throwing.
Result<AppRelease> parse_release_feed(std::string_view body) {
  const auto json = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return fail("The release feed is not a JSON object");
  AppRelease release;
  release.version = optional_text(json, "version");
  if (release.version.empty()) return fail("The release feed has no version");
  release.notes = optional_text(json, "notes");
  release.pub_date = optional_text(json, "pub_date");
  const auto platforms = json.find("platforms");
  if (platforms == json.end() || !platforms->is_object()) {
    return fail("The release feed has no platforms");
  }
  // Only the kUpdaterPlatform entry is read; every other platform in the feed is ignored.
  const auto entry = platforms->find(std::string(kUpdaterPlatform));
  if (entry == platforms->end() || !entry->is_object()) {
    return fail("The release feed has no download for " + std::string(kUpdaterPlatform));
  }
  release.url = optional_text(*entry, "url");
  release.signature = optional_text(*entry, "signature");
  if (release.url.empty() || release.signature.empty()) {
    return fail("The release feed's download lacks its url or signature");
  }
  return release;
}

// stat runs first, both to fail early when the target is missing and to get the mode bits copied
// onto the new file.
Result<void> replace_file_atomically(const fs::path& target, std::string_view bytes) {
  struct stat original {};
  if (::stat(target.c_str(), &original) != 0) return errno_error("Can't read " + target.string());
  // The temporary file sits in the target's own folder, so the rename stays on one filesystem; for
  // example, /opt/korvi/korvi is staged as /opt/korvi/.korvi.update.
  const fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".update");
  FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  const int fd = file.get();
  if (fd < 0) return errno_error("Can't write " + temporary.string());
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const ssize_t written = ::write(fd, rest.data(), rest.size());
    // An interrupted write is retried, and a partial write just advances rest.
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      const Error error = errno_error("Can't write " + temporary.string());
      ::unlink(temporary.c_str());
      return error;
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  // & 07777 keeps the permission, setuid, setgid and sticky bits but drops the file-type bits. The
  // fsync before the rename means the new name never points at content that is not yet on disk.
  if (::fchmod(fd, original.st_mode & 07777) != 0 || ::fsync(fd) != 0) {
    const Error error = errno_error("Can't finish " + temporary.string());
    ::unlink(temporary.c_str());
    return error;
  }
  // On a failed rename, as on every earlier failure, the temporary file is unlinked and the old
  // executable is left in place.
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const Error error = errno_error("Can't replace " + target.string());
    ::unlink(temporary.c_str());
    return error;
  }
  // Flushing the folder makes the rename durable. A failure here is ignored because the file has
  // already been replaced.
  FileDescriptor folder(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) ::fsync(folder.get());
  return {};
}

std::string unwritable_folder_text(const fs::path& folder) {
  return "Korvi can't update itself because this account can't write to its folder " +
         folder.string() + ". Download the new version from the releases page.";
}

// Both closures share one updater, so the offer recorded by check is the one install sees.
void register_self_update(platform::Shell& shell, SelfUpdateSettings settings) {
  auto updater = std::make_shared<SelfUpdater>(std::move(settings), shell);
  shell.add_command(std::string(kUpdaterCheckCommand), platform::CommandRuns::on_worker,
                    [updater](const Json&) -> platform::CommandAnswer {
                      auto release = updater->check();
                      if (!release) return release.error();
                      // "No newer release" answers null, not an error.
                      if (!*release) return Json(nullptr);
                      Json answer = Json::object();
                      answer["version"] = (*release)->version;
                      answer["notes"] = (*release)->notes;
                      answer["pub_date"] = (*release)->pub_date;
                      answer["current_version"] = updater->settings().current_version.to_string();
                      return answer;
                    });
  shell.add_command(
      std::string(kUpdaterInstallCommand), platform::CommandRuns::on_worker,
      [updater](const Json&) -> platform::CommandAnswer { return updater->install(); });
}

}  // namespace korvi::ota
