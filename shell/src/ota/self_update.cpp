#include "ota/self_update.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <nlohmann/json.hpp>

#include "korvi/common/errno_error.hpp"
#include "korvi/common/file_descriptor.hpp"
#include "korvi/common/minisign.hpp"
#include "ota/download.hpp"

namespace korvi::ota {
namespace fs = std::filesystem;
namespace {

using platform::Json;

constexpr std::size_t kMaxFeedBytes = std::size_t{1024} * 1024;
constexpr std::size_t kMaxReleaseBytes = std::size_t{512} * 1024 * 1024;

std::string optional_text(const nlohmann::json& json, const char* key) {
  const auto it = json.find(key);
  return (it != json.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

/// Reads the feed and keeps the release only when it is newer than what runs.
Result<std::optional<AppRelease>> newer_release(const SelfUpdateSettings& settings) {
  auto body = download(settings.release_url + "/desktop/latest.json", kMaxFeedBytes,
                       "the release feed is too big");
  if (!body) return body.error();
  auto release = parse_release_feed(*body);
  if (!release) return release.error();
  auto version = parse_semver(release->version);
  if (!version) return version.error();
  if (!(*version > settings.current_version)) return std::optional<AppRelease>();
  return std::optional<AppRelease>(std::move(*release));
}

Result<void> verify_release(const std::string& public_key, const std::string& signature,
                            std::string_view bytes) {
  auto key_text = minisign::decode_base64_text(public_key);
  if (!key_text) return key_text.error();
  auto key = minisign::parse_public_key(*key_text);
  if (!key) return key.error();
  auto signature_text = minisign::decode_base64_text(signature);
  if (!signature_text) return signature_text.error();
  auto parsed = minisign::parse_signature(*signature_text);
  if (!parsed) return parsed.error();
  return minisign::verify(*key, *parsed, bytes);
}

Result<Json> install(platform::Shell& shell, const SelfUpdateSettings& settings) {
  auto release = newer_release(settings);
  if (!release) return release.error();
  if (!*release) return fail("There is no newer version to install");
  const AppRelease& found = **release;
  DownloadObserver observer;
  observer.on_start = [&shell](std::optional<std::size_t> length) {
    Json payload = Json::object();
    payload["event"] = "Started";
    payload["content_length"] = length ? Json(*length) : Json(nullptr);
    shell.emit(std::string(kUpdaterProgressEvent), std::move(payload));
  };
  observer.on_chunk = [&shell](std::string_view bytes) {
    Json payload = Json::object();
    payload["event"] = "Progress";
    payload["chunk_length"] = bytes.size();
    shell.emit(std::string(kUpdaterProgressEvent), std::move(payload));
  };
  auto bytes = download(found.url, kMaxReleaseBytes, "the update is too big", observer);
  if (!bytes) return bytes.error();
  shell.emit(std::string(kUpdaterProgressEvent), Json{{"event", "Finished"}});
  if (auto verified = verify_release(settings.public_key, found.signature, *bytes); !verified) {
    return verified.error();
  }
  if (auto replaced = replace_file_atomically(settings.executable, *bytes); !replaced) {
    return replaced.error();
  }
  return Json(nullptr);
}

}  // namespace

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

Result<void> replace_file_atomically(const fs::path& target, std::string_view bytes) {
  struct stat original {};
  if (::stat(target.c_str(), &original) != 0) return errno_error("Can't read " + target.string());
  const fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".update");
  FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  const int fd = file.get();
  if (fd < 0) return errno_error("Can't write " + temporary.string());
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const ssize_t written = ::write(fd, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      const Error error = errno_error("Can't write " + temporary.string());
      ::unlink(temporary.c_str());
      return error;
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  if (::fchmod(fd, original.st_mode & 07777) != 0 || ::fsync(fd) != 0) {
    const Error error = errno_error("Can't finish " + temporary.string());
    ::unlink(temporary.c_str());
    return error;
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const Error error = errno_error("Can't replace " + target.string());
    ::unlink(temporary.c_str());
    return error;
  }
  FileDescriptor folder(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) ::fsync(folder.get());
  return {};
}

void register_self_update(platform::Shell& shell, SelfUpdateSettings settings) {
  auto shared = std::make_shared<const SelfUpdateSettings>(std::move(settings));
  shell.add_command(std::string(kUpdaterCheckCommand), platform::CommandRuns::on_worker,
                    [shared](const Json&) -> platform::CommandAnswer {
                      auto release = newer_release(*shared);
                      if (!release) return release.error();
                      if (!*release) return Json(nullptr);
                      Json answer = Json::object();
                      answer["version"] = (*release)->version;
                      answer["notes"] = (*release)->notes;
                      answer["pub_date"] = (*release)->pub_date;
                      answer["current_version"] = shared->current_version.to_string();
                      return answer;
                    });
  shell.add_command(
      std::string(kUpdaterInstallCommand), platform::CommandRuns::on_worker,
      [shared, &shell](const Json&) -> platform::CommandAnswer { return install(shell, *shared); });
}

}  // namespace korvi::ota
