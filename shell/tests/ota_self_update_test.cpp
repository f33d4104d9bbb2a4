/*
 * Tests self-update of the installed program: reading the release feed, replacing a file in place,
 * and the updater.check and updater.download_and_install commands. SelfUpdateTest serves a
 * releases folder through a local ReleaseServer, signs published programs with a TestKey, and
 * registers the commands on a FakeShell against an installed file holding "running program". The
 * tests call register_facility, then publish, then check before install. Progress is read back
 * from the events the shell recorded.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fake_shell.hpp"
#include "ota/self_update.hpp"
#include "ota_test_support.hpp"

namespace korvi::ota {
namespace {

using platform::Json;
using testing::read_file;
using testing::ReleaseServer;
using testing::TempDir;
using testing::TestKey;
using testing::write_file;

TEST(ReleaseFeed, ReadsThisPlatformsDownload) {
  const auto release =
      parse_release_feed(R"({"version":"0.13.0","notes":"Faster","pub_date":"2026-01-02T03:04:05Z",
      "platforms":{"windows-x86_64":{"url":"w","signature":"ws"},"linux-x86_64":{"url":"l","signature":"ls"}}})");
  ASSERT_TRUE(release.ok()) << release.error().message;
  EXPECT_EQ(release->version, "0.13.0");
  EXPECT_EQ(release->notes, "Faster");
  // The linux-x86_64 entry is the one taken; the windows entry is ignored.
  EXPECT_EQ(release->url, "l");
  EXPECT_EQ(release->signature, "ls");
  // Refused: empty text, an empty object, a feed with no entry for this platform, and an entry
  // without a signature.
  for (const char* feed : {"", "{}", R"({"version":"0.13.0","platforms":{}})",
                           R"({"version":"0.13.0","platforms":{"linux-x86_64":{"url":"l"}}})"}) {
    EXPECT_FALSE(parse_release_feed(feed).ok()) << feed;
  }
}

TEST(ReplaceFile, SwapsTheContentAndKeepsTheMode) {
  TempDir dir;
  const auto program = dir.path() / "korvi";
  write_file(program, "old program");
  // An unusual mode, so a kept mode cannot be mistaken for a default.
  ASSERT_EQ(::chmod(program.c_str(), 0751), 0);
  ASSERT_TRUE(replace_file_atomically(program, "new program").ok());
  EXPECT_EQ(read_file(program), "new program");
  struct stat info {};
  ASSERT_EQ(::stat(program.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0751u);
  // No temporary file is left beside the program.
  EXPECT_EQ(testing::entries(dir.path()), std::vector<std::string>{"korvi"});
  // A file that does not exist cannot be replaced.
  EXPECT_FALSE(replace_file_atomically(dir.path() / "missing", "x").ok());
}

class SelfUpdateTest : public ::testing::Test {
 protected:
  /// Publishes `program` as `version`; the signature covers `signed_bytes` and, unless
  /// `comment` says otherwise, names `version` in its trusted comment.
  void publish(const std::string& version, const std::string& program,
               const std::string& signed_bytes, std::string comment = "") {
    // An empty comment is replaced by one naming the published version, which the install step
    // compares with the offer.
    if (comment.empty()) comment = "timestamp:1\tfile:korvi\tversion:" + version;
    const std::string name = "korvi-" + version;
    write_file(releases / "desktop" / name, program);
    // latest.json is rewritten on each publish, so the next check sees only the most recent one.
    write_file(releases / "desktop" / "latest.json",
               R"({"version":")" + version +
                   R"(","notes":"n","pub_date":"d","platforms":{"linux-x86_64":{"url":")" +
                   server.base_url() + "/desktop/" + name + R"(","signature":")" +
                   key.signature(signed_bytes, comment) + "\"}}}");
  }
  void register_facility() {
    write_file(installed, "running program");
    // The running version is 0.12.0, and the install target is the file just written.
    register_self_update(shell, SelfUpdateSettings{server.base_url(), key.public_base64(),
                                                   parse_semver("0.12.0").value(), installed});
  }
  Json check() { return shell.call("updater.check", Json::object()).value(); }
  platform::CommandAnswer install() {
    return shell.call("updater.download_and_install", Json::object());
  }
  // Keeps only updater progress payloads, in the order they were emitted.
  std::vector<Json> progress() const {
    std::vector<Json> events;
    for (const auto& [name, payload] : shell.emitted) {
      if (name == kUpdaterProgressEvent) events.push_back(payload);
    }
    return events;
  }

  // Members initialise in declaration order: releases and installed need dir, and server needs
  // releases.
  TempDir dir;
  std::filesystem::path releases = dir.path() / "releases";
  std::filesystem::path installed = dir.path() / "bin" / "korvi";
  ReleaseServer server{releases};
  TestKey key;
  testing::FakeShell shell;
};

TEST_F(SelfUpdateTest, OffersOnlyNewerVersions) {
  register_facility();
  // A version equal to the running one is not newer, so check answers null.
  publish("0.12.0", "same", "same");
  EXPECT_EQ(check().dump(), "null");
  publish("0.13.0", "new", "new");
  // The offer adds current_version to the feed's own fields.
  EXPECT_EQ(check().dump(),
            R"({"version":"0.13.0","notes":"n","pub_date":"d","current_version":"0.12.0"})");
}

TEST_F(SelfUpdateTest, InstallsASignedReleaseWithProgress) {
  register_facility();
  // 300000 bytes, so the test expects at least Started, one Progress and Finished.
  const std::string program(300'000, 'p');
  publish("0.13.0", program, program);
  ASSERT_EQ(check()["version"], "0.13.0");
  const auto answer = install();
  ASSERT_TRUE(answer.ok()) << answer.error().message;
  EXPECT_EQ(read_file(installed), program);
  const auto events = progress();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front().dump(), R"({"event":"Started","content_length":300000})");
  EXPECT_EQ(events.back().dump(), R"({"event":"Finished"})");
  std::size_t received = 0;
  for (const auto& event : events) {
    if (event["event"] == "Progress") received += event["chunk_length"].get<std::size_t>();
  }
  // The Progress chunk lengths must add up to the full size that Started announced.
  EXPECT_EQ(received, program.size());
}

TEST_F(SelfUpdateTest, InstallsTheVersionTheCheckOfferedAndNothingWithoutACheck) {
  register_facility();
  publish("0.13.0", "program 0.13.0", "program 0.13.0");
  // Before any check there is no offer, so install refuses.
  EXPECT_EQ(install().error().message, "There is no newer version to install");
  ASSERT_EQ(check()["version"], "0.13.0");
  // The feed moves on while the card still shows 0.13.0.
  publish("0.14.0", "program 0.14.0", "program 0.14.0");
  // Install fetches the 0.13.0 that the check offered, not the 0.14.0 now in the feed.
  ASSERT_TRUE(install().ok());
  EXPECT_EQ(read_file(installed), "program 0.13.0");
}

TEST_F(SelfUpdateTest, RefusesAReleaseThatDoesNotVerify) {
  register_facility();
  // The signature covers different bytes from those served.
  publish("0.13.0", "tampered program", "the signed program");
  ASSERT_EQ(check()["version"], "0.13.0");
  EXPECT_EQ(install().error().message, "The signature verification failed");
  // A failed install leaves the installed file untouched.
  EXPECT_EQ(read_file(installed), "running program");
}

TEST_F(SelfUpdateTest, RefusesAnOlderSignedProgramOfferedAsTheNewest) {
  register_facility();
  // A genuine older release replayed under a newer version number, and one whose signature
  // names no version at all.
  for (const char* comment : {"timestamp:1\tfile:korvi\tversion:0.11.0", "timestamp:1"}) {
    publish("0.13.0", "old program", "old program", comment);
    ASSERT_EQ(check()["version"], "0.13.0");
    // Both comments fail the same way: the signature verifies but does not name 0.13.0.
    EXPECT_EQ(install().error().message, "the update wasn't signed for 0.13.0") << comment;
    EXPECT_EQ(read_file(installed), "running program");
  }
}

TEST_F(SelfUpdateTest, AFolderThatCannotBeWrittenIsNamedBeforeAnyDownload) {
  // The superuser ignores folder permissions, so the write could not fail.
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write anywhere";
  register_facility();
  publish("0.13.0", "new", "new");
  ASSERT_EQ(check()["version"], "0.13.0");
  ASSERT_EQ(::chmod(installed.parent_path().c_str(), 0555), 0);
  // Permissions are restored before any assertion can return early, so TempDir can still remove
  // the folder.
  const auto answer = install();
  ::chmod(installed.parent_path().c_str(), 0755);
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error().message, unwritable_folder_text(installed.parent_path()));
  EXPECT_NE(answer.error().message.find(installed.parent_path().string()), std::string::npos);
  // Zero hits on the program's path show the folder is checked before any download starts.
  EXPECT_EQ(server.hits("/desktop/korvi-0.13.0"), 0);
}

}  // namespace
}  // namespace korvi::ota
