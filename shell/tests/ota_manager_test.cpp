/*
 * Drives Ota against real files in a temporary folder. Each test lays out bundle folders and a
 * saved record, builds Ota from settings_for, and then checks the record it holds in memory and in
 * state.json, where serving_root points, and what the watchdog does once its window passes.
 * Construction reconciles the stored record, so probation_version and serving_root are settled
 * before any call. In these tests rollbacks follow start_watchdog, and a confirm inside the window
 * keeps the bundle. The last test checks BundleAssetProvider, which reads from the folder the
 * shared ServingRoot holds and otherwise from a compiled provider.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "fake_shell.hpp"
#include "lib/compiled_assets.hpp"
#include "lib/embedded.hpp"
#include "ota/bundle_assets.hpp"
#include "ota/ota.hpp"
#include "ota/record_file.hpp"
#include "ota_test_support.hpp"

namespace korvi::ota {
namespace {

using namespace std::chrono_literals;
using platform::Json;
using testing::entries;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Goes both into the settings and into every staged record. The two must agree, or the stored
// record counts as another build's and is forgotten, as the reconcile table shows.
constexpr const char* kFingerprint = "00112233aabbccdd";

OtaSettings settings_for(const std::filesystem::path& dir,
                         std::chrono::milliseconds window = kConfirmWindow) {
  OtaSettings settings;
  settings.update_dir = dir;
  settings.public_key = "a key";
  settings.app_version = parse_semver("0.12.0").value();
  settings.fingerprint = kFingerprint;
  settings.release_url = "http://127.0.0.1:9";
  settings.confirm_window = window;
  return settings;
}

// Leaves what a previous run would: a staged bundle, an optional active one, and a record with
// pending false. Each folder gets index.html, since a bundle without its start page is dropped on
// load.
void stage(const std::filesystem::path& dir, const std::string& version,
           std::optional<std::string> active = std::nullopt) {
  write_file(bundle_folder(dir, version) / "index.html", "<p>" + version);
  if (active) write_file(bundle_folder(dir, *active) / "index.html", "<p>" + *active);
  ASSERT_TRUE(save_record(dir, UpdateRecord{kFingerprint, active, version, false, {}}).ok());
}

using testing::FakeWindow;

/// Wires a rollback to the shell's window as start-up does.
void reload_through(Ota& ota, testing::FakeShell& shell) {
  ota.on_rollback([&shell] {
    if (auto* window = shell.window("main")) window->run_script("location.reload()");
  });
}

// With no state.json, the constructor writes a fresh record with this fingerprint at once, and
// status reports both versions as null.
TEST(OtaManager, FreshInstallationWritesAFreshRecordAndReportsNothing) {
  TempDir dir;
  Ota ota(settings_for(dir.path() / "ota"));
  EXPECT_EQ(ota.status().dump(), R"({"enabled":true,"active":null,"staged":null})");
  EXPECT_EQ(read_file(dir.path() / "ota" / "state.json"),
            std::string(R"({"fingerprint":")") + kFingerprint +
                R"(","active":null,"staged":null,"pending":false,"bad":[]})");
  // Clearing the public key alone disables updates: status says so, and fetch answers JSON null.
  auto off = settings_for(dir.path() / "ota");
  off.public_key.reset();
  Ota disabled(std::move(off));
  EXPECT_EQ(disabled.status()["enabled"], false);
  EXPECT_EQ(disabled.fetch()->dump(), "null");
}

TEST(OtaManager, ApplyWithNothingStagedChangesNothing) {
  TempDir dir;
  Ota ota(settings_for(dir.path()));
  // Compared byte for byte, so neither a refused apply nor a confirm with nothing on probation may
  // rewrite the file.
  const std::string before = read_file(dir.path() / "state.json");
  EXPECT_FALSE(ota.apply());
  ota.confirm();
  EXPECT_EQ(read_file(dir.path() / "state.json"), before);
  EXPECT_EQ(ota.serving_root()->get(), std::nullopt);
}

TEST(OtaManager, StagedBundleGoesLiveAtStartAndConfirmingRemovesThePreviousOne) {
  TempDir dir;
  stage(dir.path(), "0.13.1", "0.13.0");
  // A 200ms window; the confirm comes right after start_watchdog, well inside it.
  Ota ota(settings_for(dir.path(), 200ms));
  EXPECT_EQ(ota.probation_version(), "0.13.1");
  EXPECT_EQ(ota.serving_root()->get(), bundle_folder(dir.path(), "0.13.1"));
  ota.start_watchdog("0.13.1");
  ota.confirm();
  std::this_thread::sleep_for(400ms);  // Past the window: the watchdog must have let it be.
  // Confirming turns the probation bundle into a plain active one with pending false, and prunes
  // 0.13.0's folder, leaving only 0.13.1.
  EXPECT_EQ(ota.record(), (UpdateRecord{kFingerprint, "0.13.1", {}, false, {}}));
  EXPECT_EQ(entries(bundles_path(dir.path())), std::vector<std::string>{"0.13.1"});
  EXPECT_EQ(parse_record(read_file(dir.path() / "state.json")), ota.record());
}

TEST(OtaManager, WatchdogRollsBackAndReloadsTheWindow) {
  TempDir dir;
  stage(dir.path(), "0.13.1", "0.13.0");
  // No confirm follows, so after 150ms the watchdog rolls 0.13.1 back.
  Ota ota(settings_for(dir.path(), 150ms));
  testing::FakeShell shell;
  FakeWindow window;
  shell.main_window = &window;
  reload_through(ota, shell);
  ASSERT_EQ(ota.probation_version(), "0.13.1");
  ota.start_watchdog("0.13.1");
  // Blocks for up to 5s waiting for the reload that reload_through wires to the rollback callback.
  EXPECT_EQ(window.wait_for_script(5s), std::vector<std::string>{"location.reload()"});
  // The rollback does not return to 0.13.0. Active becomes null, 0.13.1 joins bad, and
  // serving_root empties, so the compiled interface serves.
  EXPECT_EQ(ota.record(), (UpdateRecord{kFingerprint, {}, {}, false, {"0.13.1"}}));
  EXPECT_EQ(ota.serving_root()->get(), std::nullopt);
  EXPECT_EQ(parse_record(read_file(dir.path() / "state.json")), ota.record());
  // The watchdog does not prune; the bad folder goes with the next prune.
  EXPECT_TRUE(std::filesystem::exists(bundle_folder(dir.path(), "0.13.1")));
}

TEST(OtaManager, WatchdogRollsBackWithoutAWindow) {
  TempDir dir;
  stage(dir.path(), "0.13.1");
  Ota ota(settings_for(dir.path(), 100ms));
  testing::FakeShell shell;  // No main window.
  reload_through(ota, shell);
  ota.start_watchdog("0.13.1");
  // Polls every 20ms for at most 100 rounds, about 2s, until probation_version is empty. With no
  // main window the callback does nothing, yet the record must still roll back.
  for (int i = 0; i < 100 && ota.probation_version(); ++i) std::this_thread::sleep_for(20ms);
  EXPECT_EQ(ota.record(), (UpdateRecord{kFingerprint, {}, {}, false, {"0.13.1"}}));
}

TEST(OtaManager, WatchdogLeavesAnotherVersionAlone) {
  TempDir dir;
  stage(dir.path(), "0.13.1");
  Ota ota(settings_for(dir.path(), 100ms));
  ota.start_watchdog("0.13.0");  // A watchdog of a version that is no longer live.
  // Three windows pass, and the bundle is still on probation because this watchdog's version
  // differs from the live one.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(ota.probation_version(), "0.13.1");
}

TEST(OtaManager, CommandsAnswerAsThePageExpects) {
  TempDir dir;
  Ota ota(settings_for(dir.path()));
  testing::FakeShell shell;
  register_ota_commands(shell, ota);
  // ota_fetch is registered to run on a worker. With nothing staged, apply answers false and
  // confirm answers null.
  EXPECT_EQ(shell.commands.at("ota_fetch").runs, platform::CommandRuns::on_worker);
  EXPECT_EQ(shell.call("ota_apply", Json::object())->dump(), "false");
  EXPECT_EQ(shell.call("ota_confirm", Json::object())->dump(), "null");
  EXPECT_EQ(shell.call("ota_status", Json::object())->dump(),
            R"({"enabled":true,"active":null,"staged":null})");
}

// Answers every path with "compiled " plus the path, so a test can tell a compiled file from a
// bundle file by its bytes.
class FixedAssets : public platform::AssetProvider {
 public:
  std::optional<platform::Asset> load(std::string_view path) const override {
    return platform::Asset{"compiled " + std::string(path), "text/plain"};
  }
};

TEST(BundleAssets, ServesTheCompiledInterfaceUntilABundleIsLiveThenOnlyTheBundle) {
  TempDir dir;
  write_file(dir.path() / "bundle" / "index.html", "<p>bundle");
  write_file(dir.path() / "bundle" / "assets" / "app.js", "run()");
  write_file(dir.path() / "secret.txt", "outside");
  auto root = std::make_shared<ServingRoot>();
  const BundleAssetProvider provider(root, std::make_shared<FixedAssets>());
  // While the root is unset, requests go to the compiled provider.
  EXPECT_EQ(provider.load("/index.html")->bytes, "compiled /index.html");

  root->set(dir.path() / "bundle");
  EXPECT_EQ(provider.load("/index.html")->bytes, "<p>bundle");
  // "/" maps to index.html, and below, repeated leading slashes are accepted.
  EXPECT_EQ(provider.load("/")->bytes, "<p>bundle");
  const auto script = provider.load("//assets/app.js");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->bytes, "run()");
  // The content type follows the .js extension.
  EXPECT_EQ(script->content_type, "text/javascript; charset=utf-8");
  EXPECT_EQ(provider.load("/missing.js"), std::nullopt);  // No fallback to compiled files.
  // Any path with ".." is refused, even one that would resolve inside the bundle, so secret.txt
  // one level up stays out of reach.
  EXPECT_EQ(provider.load("/../secret.txt"), std::nullopt);
  EXPECT_EQ(provider.load("/assets/../index.html"), std::nullopt);
  EXPECT_EQ(provider.load("/assets"), std::nullopt);  // A folder is not a file.

  // Unsetting the root switches back to the compiled provider for every path.
  root->set(std::nullopt);
  EXPECT_EQ(provider.load("/missing.js")->bytes, "compiled /missing.js");
}

}  // namespace
}  // namespace korvi::ota
