#pragma once

// Fixtures for the update tests: private folders, files, a signing key, real gzip tar
// bundles made with tar(1), and a loopback release server that serves a folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>

#include "../../common/tests/loopback_http_server.hpp"
#include "korvi/common/base64.hpp"
#include "korvi/common/minisign.hpp"

namespace korvi::testing {

namespace fs = std::filesystem;

/// A private folder removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "korvi-ota-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  TempDir(TempDir&&) = delete;
  TempDir& operator=(TempDir&&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

inline void write_file(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Names of the entries of a folder, sorted.
inline std::vector<std::string> entries(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

/// A signing key and the base64 public key the update manager is configured with.
struct TestKey {
  minisign::KeyPair pair = minisign::generate_key_pair();
  std::string public_base64() const { return base64_encode(minisign::public_key_file(pair)); }
  /// Base64 of a signature file over `bytes` with `trusted_comment`.
  std::string signature(std::string_view bytes, std::string_view trusted_comment) const {
    return base64_encode(minisign::sign(pair.secret_key, bytes, trusted_comment));
  }
};

/// Packs `folder` into a gzip tar archive with tar(1) and answers its bytes. Entries are
/// relative ("./index.html"), as a release build packs them.
inline std::string tar_gz(const fs::path& folder, const fs::path& scratch) {
  const fs::path archive = scratch / "bundle.tar.gz";
  const std::string command =
      "tar -czf '" + archive.string() + "' -C '" + folder.string() + "' . 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::string bytes = read_file(archive);
  fs::remove(archive);
  return bytes;
}

/// A release server on 127.0.0.1 that serves the files of a folder and 404 for the rest.
class ReleaseServer {
 public:
  explicit ReleaseServer(fs::path root)
      : root_(std::move(root)),
        server_([this](const ReceivedRequest& request, Connection& c) { serve(request, c); }) {}

  /// The server's address without a trailing slash.
  std::string base_url() const { return server_.url(""); }
  /// How many requests asked for `path`.
  int hits(const std::string& path) const {
    int count = 0;
    for (const auto& request : server_.requests()) count += request.target == path ? 1 : 0;
    return count;
  }

 private:
  void serve(const ReceivedRequest& request, Connection& c) {
    const fs::path file = root_ / request.target.substr(1);
    std::error_code error;
    if (request.target.find("..") != std::string::npos || !fs::is_regular_file(file, error)) {
      c.send(http_answer(404, "Nope", "missing"));
      return;
    }
    c.send(http_answer(200, "OK", read_file(file)));
  }

  fs::path root_;
  LoopbackHttpServer server_;
};

/// Publishes a bundle of `files` as `version` under `releases` for `fingerprint`: the
/// archive at desktop/ota/FP/korvi-V.tar.gz and the feed beside it.
inline void publish_bundle(const fs::path& releases, const std::string& base_url,
                           const std::string& fingerprint, const std::string& version,
                           const std::map<std::string, std::string>& files, const TestKey& key,
                           const std::string& trusted_comment, const fs::path& scratch) {
  const fs::path dist = scratch / ("dist-" + version);
  fs::remove_all(dist);
  for (const auto& [name, bytes] : files) write_file(dist / name, bytes);
  const std::string archive = tar_gz(dist, scratch);
  const fs::path feed_dir = releases / "desktop" / "ota" / fingerprint;
  const std::string archive_name = "korvi-" + version + ".tar.gz";
  write_file(feed_dir / archive_name, archive);
  const std::string feed = std::string(R"({"version":")") + version + R"(","url":")" + base_url +
                           "/desktop/ota/" + fingerprint + "/" + archive_name +
                           R"(","signature":")" + key.signature(archive, trusted_comment) + R"("})";
  write_file(feed_dir / "latest.json", feed);
}

}  // namespace korvi::testing
