/*
 * Checks over-the-air bundle updates in two layers. The pure tests cover three functions. decide
 * compares a feed version with the update record and the application version. signed_for requires
 * the signed comment to name exactly the feed version. parse_manifest reads the feed. FetchTest
 * publishes signed bundles to a temporary release folder served over loopback, then runs
 * Ota::fetch, apply and confirm against it; it checks the record, the bundle folders and the
 * server's hit counts. The Download tests check the downloader's size limit, stall time-out, stop
 * token and request headers on its own.
 */
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <stop_token>
#include <thread>

#include "korvi/common/http_client.hpp"
#include "ota/download.hpp"
#include "ota/manifest.hpp"
#include "ota/ota.hpp"
#include "ota/record_file.hpp"
#include "ota_test_support.hpp"

namespace korvi::ota {
namespace {

using namespace std::chrono_literals;
using platform::Json;
using testing::entries;
using testing::publish_bundle;
using testing::ReleaseServer;
using testing::TempDir;
using testing::TestKey;

// Used both as the build's fingerprint in the settings and as the feed's folder on the server, as
// feed_path shows.
constexpr const char* kFingerprint = "0123456789abcdef";
// Two files with index.html at the top, the layout a bundle needs to be accepted.
const std::map<std::string, std::string> kPage = {{"index.html", "<p>new"},
                                                  {"assets/app.js", "run()"}};

// ---- Pure decisions --------------------------------------------------------------------

struct DecisionCase {
  const char* feed;
  // The active bundle's version, compared instead of the application version when it parses.
  std::optional<std::string> active;
  std::optional<std::string> staged;
  // Versions rolled back earlier, which are never downloaded again.
  std::vector<std::string> bad;
  FeedDecision expected;
};

class FeedDecisions : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(FeedDecisions, ComparesWithTheActiveBundleOrTheApplication) {
  const auto& c = GetParam();
  // Record fields in order: fingerprint, active, staged, a flag that apply sets and confirm
  // clears, and the bad versions.
  const UpdateRecord record{"fp", c.active, c.staged, false, c.bad};
  // The application is 0.12.0 in every row.
  const auto app = parse_semver("0.12.0").value();
  EXPECT_EQ(decide(record, app, c.feed, parse_semver(c.feed).value()), c.expected)
      << c.feed << " over " << c.active.value_or("app");
}

INSTANTIATE_TEST_SUITE_P(
    Table, FeedDecisions,
    ::testing::Values(DecisionCase{"0.12.0", {}, {}, {}, FeedDecision::nothing_new},
                      DecisionCase{"0.11.9", {}, {}, {}, FeedDecision::nothing_new},
                      DecisionCase{"0.12.1-rc.1", {}, {}, {}, FeedDecision::download},
                      DecisionCase{"0.12.0-rc.1", {}, {}, {}, FeedDecision::nothing_new},
                      DecisionCase{"0.12.0+build.2", {}, {}, {}, FeedDecision::download},
                      DecisionCase{"0.13.0", "0.13.0", {}, {}, FeedDecision::nothing_new},
                      DecisionCase{"0.12.5", "0.13.0", {}, {}, FeedDecision::nothing_new},
                      DecisionCase{"0.13.1", "0.13.0", {}, {}, FeedDecision::download},
                      DecisionCase{"0.12.5", "not-a-version", {}, {}, FeedDecision::download},
                      DecisionCase{"0.13.0", {}, {}, {"0.13.0"}, FeedDecision::nothing_new},
                      DecisionCase{"0.13.0", {}, "0.13.0", {}, FeedDecision::already_staged},
                      DecisionCase{"0.13.1", {}, "0.13.0", {}, FeedDecision::download},
                      DecisionCase{"10.0.0", "9.99.99", {}, {}, FeedDecision::download}));

struct CommentCase {
  const char* comment;
  bool accepted;
};

class TrustedCommentVersions : public ::testing::TestWithParam<CommentCase> {};

TEST_P(TrustedCommentVersions, NameExactlyTheFeedVersion) {
  // Each comment is checked against feed version 0.13.0.
  EXPECT_EQ(signed_for(GetParam().comment, "0.13.0"), GetParam().accepted) << GetParam().comment;
}

// A version field among the tab-separated fields must equal the feed version once leading v's are
// dropped. 0.13.00, a space after the colon, a longer key such as xversion, a missing field, or
// two version fields where one differs all fail.
INSTANTIATE_TEST_SUITE_P(
    Table, TrustedCommentVersions,
    ::testing::Values(CommentCase{"version:0.13.0", true}, CommentCase{"version:v0.13.0", true},
                      CommentCase{"version:vv0.13.0", true},
                      CommentCase{"timestamp:1700000000\tversion:0.13.0", true},
                      CommentCase{"timestamp:1700000000\tfile:korvi.tar.gz\tversion:0.13.0", true},
                      CommentCase{"version:0.13.00", false}, CommentCase{"version:0.13.1", false},
                      CommentCase{"version: 0.13.0", false},
                      CommentCase{"timestamp:1700000000\tfile:korvi.tar.gz", false},
                      CommentCase{"timestamp:1700000000", false},
                      CommentCase{"version:0.13.1\tversion:0.13.0", false},
                      CommentCase{"xversion:0.13.0", false}, CommentCase{"", false}));

TEST(BundleManifest, RefusesFeedsThatAreNotManifests) {
  // Extra fields are ignored as long as version, url and signature are present.
  EXPECT_EQ(parse_manifest(R"({"version":"0.13.0","url":"u","signature":"s","x":1})")->url, "u");
  // Empty text, a list, a missing signature and a numeric version all fail with the same prefix.
  for (const char* body : {"", "[]", R"({"version":"0.13.0","url":"u"})",
                           R"({"version":13,"url":"u","signature":"s"})"}) {
    const auto manifest = parse_manifest(body);
    ASSERT_FALSE(manifest.ok()) << body;
    EXPECT_TRUE(manifest.error().message.starts_with("the feed isn't readable: "))
        << manifest.error().message;
  }
}

// ---- Against a loopback release server ------------------------------------------------

class FetchTest : public ::testing::Test {
 protected:
  // Each fetch test uses app 0.12.0, the fixture's fingerprint and server, and a 150 ms confirm
  // window so a rollback can be watched quickly.
  OtaSettings settings(std::optional<std::string> public_key) {
    OtaSettings s;
    s.update_dir = dir.path() / "ota";
    s.public_key = std::move(public_key);
    s.app_version = parse_semver("0.12.0").value();
    s.fingerprint = kFingerprint;
    s.release_url = server.base_url();
    s.confirm_window = 150ms;
    return s;
  }
  void publish(const std::string& version, const std::string& comment = "") {
    // Without an explicit comment the bundle is signed with a timestamp field and the matching
    // version field.
    publish_bundle(releases, server.base_url(), kFingerprint, version, kPage, key,
                   comment.empty() ? "timestamp:1\tversion:" + version : comment, dir.path());
  }
  std::string feed_path() const {
    return std::string("/desktop/ota/") + kFingerprint + "/latest.json";
  }
  std::string error_of(Ota& ota) {
    auto answer = ota.fetch();
    // Turns an unexpected success into text, so the EXPECT_EQ on the message shows what was
    // answered.
    return answer ? "answered " + answer->dump() : answer.error().message;
  }

  TempDir dir;
  // Members initialise in declaration order, so dir must come before releases, and releases before
  // the server that serves it.
  std::filesystem::path releases = dir.path() / "releases";
  ReleaseServer server{releases};
  TestKey key;
};

TEST_F(FetchTest, StagesASignedBundleOnceAndAppliesIt) {
  publish("0.13.0");
  Ota ota(settings(key.public_base64()));
  // The first fetch downloads, verifies and unpacks the bundle, then answers its version.
  auto staged = ota.fetch();
  ASSERT_TRUE(staged.ok()) << staged.error().message;
  EXPECT_EQ(staged->dump(), R"("0.13.0")");
  EXPECT_EQ(ota.status().dump(), R"({"enabled":true,"active":null,"staged":"0.13.0"})");
  EXPECT_EQ(testing::read_file(bundle_folder(dir.path() / "ota", "0.13.0") / "assets/app.js"),
            "run()");
  // Asking again answers the staged version without downloading it again.
  EXPECT_EQ(ota.fetch()->dump(), R"("0.13.0")");
  // The archive was requested once across both fetches.
  EXPECT_EQ(server.hits("/desktop/ota/" + std::string(kFingerprint) + "/korvi-0.13.0.tar.gz"), 1);

  EXPECT_TRUE(ota.apply());
  EXPECT_EQ(ota.serving_root()->get(), bundle_folder(dir.path() / "ota", "0.13.0"));
  // After apply the bundle is active, nothing is staged, and the flag marks it as awaiting
  // confirmation.
  EXPECT_EQ(ota.record(), (UpdateRecord{kFingerprint, "0.13.0", {}, true, {}}));
  ota.confirm();
  // Waits past the 150 ms confirm window to show that the confirmation kept the bundle instead of
  // rolling it back.
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(ota.record(), (UpdateRecord{kFingerprint, "0.13.0", {}, false, {}}));
  EXPECT_EQ(ota.fetch()->dump(), "null");  // The feed's version is the one running now.
}

TEST_F(FetchTest, AnUnconfirmedBundleIsRolledBackAndNeverFetchedAgain) {
  publish("0.13.0");
  Ota ota(settings(key.public_base64()));
  ASSERT_TRUE(ota.fetch().ok());
  ASSERT_TRUE(ota.apply());
  // Polls for up to 100 times 20 ms, two seconds, until the unconfirmed bundle leaves probation.
  for (int i = 0; i < 100 && ota.probation_version(); ++i) std::this_thread::sleep_for(20ms);
  // The rollback clears active and records 0.13.0 as bad.
  EXPECT_EQ(ota.record(), (UpdateRecord{kFingerprint, {}, {}, false, {"0.13.0"}}));
  EXPECT_EQ(ota.fetch()->dump(), "null");
}

TEST_F(FetchTest, FetchesAtTheSameTimeDownloadOnce) {
  publish("0.13.0");
  Ota ota(settings(key.public_base64()));
  std::vector<std::string> answers(3);
  std::vector<std::thread> threads;
  threads.reserve(answers.size());
  for (auto& answer : answers) {
    // Three fetches race on one Ota object.
    threads.emplace_back([&ota, &answer] {
      auto fetched = ota.fetch();
      answer = fetched ? fetched->dump() : fetched.error().message;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(answers, std::vector<std::string>(3, R"("0.13.0")"));
  // The concurrent fetches share a single download.
  EXPECT_EQ(server.hits("/desktop/ota/" + std::string(kFingerprint) + "/korvi-0.13.0.tar.gz"), 1);
}

TEST_F(FetchTest, WithoutAKeyNothingIsAsked) {
  publish("0.13.0");
  Ota ota(settings(std::nullopt));
  // With no public key, fetch answers null and the feed is never requested.
  EXPECT_EQ(ota.fetch()->dump(), "null");
  EXPECT_EQ(server.hits(feed_path()), 0);
}

TEST_F(FetchTest, FailsWithTheTextsThePageMayShow) {
  Ota ota(settings(key.public_base64()));
  // Nothing is published yet, so the feed answers 404 and the text names its full URL.
  EXPECT_EQ(error_of(ota), server.base_url() + feed_path() + " answered 404 Not Found");

  // Each publish overwrites the feed. A comment without a version field, or with the version
  // written differently, is refused.
  publish("0.13.0", "timestamp:1700000000\tfile:korvi-0.13.0.tar.gz");
  EXPECT_EQ(error_of(ota), "the bundle wasn't signed for 0.13.0");
  publish("0.13.0", "version:0.13.00");
  EXPECT_EQ(error_of(ota), "the bundle wasn't signed for 0.13.0");

  TestKey other;
  // A second key, so a correctly signed bundle fails verification against the wrong public key.
  Ota wrong_key(settings(other.public_base64()));
  publish("0.13.0");
  EXPECT_EQ(error_of(wrong_key),
            "The signature was created with a different key than the one provided");

  // The archive changed after signing.
  const auto archive = releases / "desktop/ota" / kFingerprint / "korvi-0.13.0.tar.gz";
  // Appending one byte leaves the feed and signature as they were but breaks verification.
  testing::write_file(archive, testing::read_file(archive) + "x");
  EXPECT_EQ(error_of(ota), "The signature verification failed");

  testing::write_file(releases / "desktop/ota" / kFingerprint / "latest.json",
                      R"({"version":"0.13","url":"x","signature":"y"})");
  EXPECT_FALSE(ota.fetch().ok());  // The version parser's own text.
  // After all these failures the record is untouched: nothing is active, staged or marked bad.
  EXPECT_EQ(ota.record(), (UpdateRecord{kFingerprint, {}, {}, false, {}}));
}

TEST_F(FetchTest, ABundleWithoutAStartPageAtItsTopIsRefusedAndLeavesNothing) {
  // An index.html that sits only inside a subfolder doesn't count.
  publish_bundle(releases, server.base_url(), kFingerprint, "0.13.0", {{"dist/index.html", "<p>"}},
                 key, "version:0.13.0", dir.path());
  Ota ota(settings(key.public_base64()));
  EXPECT_EQ(error_of(ota), "the bundle has no index.html");
  // The refused bundle leaves no folder behind.
  EXPECT_EQ(entries(bundles_path(dir.path() / "ota")), std::vector<std::string>{});
}

TEST_F(FetchTest, AnEscapingEntryFailsAndLeavesNoWorkingFolder) {
  const auto dist = dir.path() / "escape";
  testing::write_file(dist / "index.html", "<p>");
  testing::write_file(dist / "x", "escaped");
  const auto archive_path = dir.path() / "escape.tar.gz";
  // -P keeps a leading ../ in member names and --transform renames x to ../x, producing an entry
  // that points out of the unpack folder.
  const std::string command = "tar -czPf '" + archive_path.string() + "' -C '" + dist.string() +
                              "' --transform='s,^x$,../x,' index.html x";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string archive = testing::read_file(archive_path);
  const auto feed_dir = releases / "desktop/ota" / kFingerprint;
  testing::write_file(feed_dir / "bad.tar.gz", archive);
  // A hand-written feed points at the crafted archive and is signed properly, so only the path
  // check can refuse it.
  testing::write_file(feed_dir / "latest.json",
                      R"({"version":"0.13.0","url":")" + server.base_url() + "/desktop/ota/" +
                          kFingerprint + R"(/bad.tar.gz","signature":")" +
                          key.signature(archive, "version:0.13.0") + "\"}");
  Ota ota(settings(key.public_base64()));
  EXPECT_EQ(error_of(ota), "unsafe path in the bundle: ../x");
  EXPECT_EQ(entries(bundles_path(dir.path() / "ota")), std::vector<std::string>{});
  // The entry was not written outside the bundles folder.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "ota" / "bundles" / ".." / "x"));
}

TEST_F(FetchTest, AStalledReleaseServerIsLeftAndTheNextFetchRuns) {
  // Answers nothing until the client leaves.
  auto stalling = std::make_unique<testing::LoopbackHttpServer>(
      [](const testing::ReceivedRequest&, testing::Connection& c) { c.wait_closed(60s); });
  // A 1 s stall time-out, so each fetch gives up well within the 20 s wait below.
  OtaSettings stalled = settings(key.public_base64());
  stalled.release_url = stalling->url("");
  stalled.stall_timeout = 1s;
  Ota ota(stalled);
  auto first = std::async(std::launch::async, [&ota] { return ota.fetch(); });
  auto second = std::async(std::launch::async, [&ota] { return ota.fetch(); });
  const bool ended = first.wait_for(20s) == std::future_status::ready &&
                     second.wait_for(20s) == std::future_status::ready;
  const std::size_t asked = stalling->requests().size();
  stalling.reset();  // Lets fetches that are still waiting end, should the time-out not work.
  ASSERT_TRUE(ended) << "a stalled fetch still waits";
  EXPECT_FALSE(first.get().ok());
  EXPECT_FALSE(second.get().ok());
  // Both fetches reached the server, so the second was not left waiting on the first one's stalled
  // request.
  EXPECT_EQ(asked, 2u);
}

TEST(Download, RefusesBodiesOverTheLimitWithoutReadingThem) {
  testing::LoopbackHttpServer server([](const testing::ReceivedRequest&, testing::Connection& c) {
    // The announced length is one byte over 100 MiB and must exceed kMaxBundleBytes. Only three
    // body bytes follow, so the refusal has to come from the header.
    c.send("HTTP/1.1 200 OK\r\nContent-Length: 104857601\r\nConnection: close\r\n\r\nabc");
  });
  const auto answer = download(server.url("/big"), kMaxBundleBytes, "the bundle is too big");
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error().message, "the bundle is too big");
}

TEST(Download, CountsTheBodyWhenNoLengthIsAnnounced) {
  testing::LoopbackHttpServer server([](const testing::ReceivedRequest&, testing::Connection& c) {
    c.send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(2000, 'a'));
  });
  // With no Content-Length the 2000 bytes are counted as they arrive. A limit of 1999 refuses them
  // and 2000 accepts them, so the limit is inclusive.
  EXPECT_EQ(download(server.url("/x"), 1999, "too big").error().message, "too big");
  EXPECT_EQ(download(server.url("/x"), 2000, "too big")->size(), 2000u);
}

TEST(Download, GivesUpOnATransferThatStopsMoving) {
  // Before the answer's head, and in the middle of its body.
  for (const std::string sent : {"", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nabc"}) {
    testing::LoopbackHttpServer server(
        [sent](const testing::ReceivedRequest&, testing::Connection& c) {
          c.send(sent);
          c.wait_closed(60s);
        });
    const auto started = std::chrono::steady_clock::now();
    // A 1 s stall time-out and no stop token.
    const auto answer =
        download(server.url("/stalls"), kMaxBundleBytes, "too big", {}, DownloadControl{1s, {}});
    EXPECT_FALSE(answer.ok()) << sent;
    // 15 s leaves room over the 1 s time-out while staying far below the server's 60 s wait.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 15s) << sent;
  }
}

TEST(Download, EndsAtOnceWhenStopIsRequested) {
  testing::LoopbackHttpServer server(
      [](const testing::ReceivedRequest&, testing::Connection& c) { c.wait_closed(60s); });
  std::stop_source stop;
  auto answer = std::async(std::launch::async, [&] {
    return download(server.url("/stalls"), kMaxBundleBytes, "too big", {},
                    DownloadControl{kStallTimeout, stop.get_token()});
  });
  // Lets the request start before stopping it.
  std::this_thread::sleep_for(200ms);
  stop.request_stop();
  ASSERT_EQ(answer.wait_for(5s), std::future_status::ready);
  // A stop answers the HTTP client's cancellation text.
  EXPECT_EQ(answer.get().error().message, http::kCancelledText);
}

TEST(Download, AsksForTheBytesAsStoredWithoutCompression) {
  testing::LoopbackHttpServer server([](const testing::ReceivedRequest&, testing::Connection& c) {
    c.send(testing::http_answer(200, "OK", "archive bytes"));
  });
  ASSERT_EQ(download(server.url("/korvi.tar.gz"), 100, "too big").value(), "archive bytes");
  ASSERT_EQ(server.requests().size(), 1u);
  // No Accept-Encoding header is sent, so the archive arrives as stored.
  EXPECT_EQ(server.requests()[0].header("accept-encoding"), "");
}

}  // namespace
}  // namespace korvi::ota
