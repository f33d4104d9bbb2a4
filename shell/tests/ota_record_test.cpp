/*
 * Checks the update record's text form and its file on disk. serialise_record and parse_record are
 * tested directly, with a table of texts that parse_record must accept or refuse. save_record,
 * load_record and prune_bundles are tested in temporary folders. The last test forks a child that
 * saves without pause, kills it at random moments, and requires that state.json always parses as a
 * record the child built.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include "ota/record.hpp"
#include "ota/record_file.hpp"
#include "ota_test_support.hpp"

namespace korvi::ota {
namespace {

using testing::entries;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Key order and compact spacing are fixed, so the file's text is predictable byte for byte.
TEST(UpdateRecord, FreshRecordIsCompactWithItsKeysInOrder) {
  EXPECT_EQ(
      serialise_record(fresh_record("0123456789abcdef")),
      R"({"fingerprint":"0123456789abcdef","active":null,"staged":null,"pending":false,"bad":[]})");
}

struct ParseCase {
  const char* name;
  const char* text;
  std::optional<UpdateRecord> expected;
};

class RecordParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RecordParsing, ReadsValidRecordsAndRefusesTheRest) {
  EXPECT_EQ(parse_record(GetParam().text), GetParam().expected) << GetParam().name;
}

// Every record in these tests uses fingerprint "fp".
UpdateRecord record(std::optional<std::string> active, std::optional<std::string> staged,
                    bool pending, std::vector<std::string> bad) {
  return UpdateRecord{"fp", std::move(active), std::move(staged), pending, std::move(bad)};
}

// active and staged may be missing or null. fingerprint, pending and bad are required with their
// types, and extra keys are skipped. Anything else, including truncated JSON and empty text,
// yields nullopt rather than a partial record.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordParsing,
    ::testing::Values(
        ParseCase{
            "full",
            R"({"fingerprint":"fp","active":"0.13.0","staged":"0.13.1","pending":true,"bad":["0.12.9"]})",
            record("0.13.0", "0.13.1", true, {"0.12.9"})},
        ParseCase{"missing active and staged mean null",
                  R"({"fingerprint":"fp","pending":false,"bad":[]})",
                  record(std::nullopt, std::nullopt, false, {})},
        ParseCase{
            "extra keys are ignored",
            R"({"extra":1,"fingerprint":"fp","active":null,"staged":null,"pending":false,"bad":[],"more":{}})",
            record(std::nullopt, std::nullopt, false, {})},
        ParseCase{"missing pending", R"({"fingerprint":"fp","active":null,"staged":null,"bad":[]})",
                  std::nullopt},
        ParseCase{"missing bad", R"({"fingerprint":"fp","pending":false})", std::nullopt},
        ParseCase{"missing fingerprint", R"({"pending":false,"bad":[]})", std::nullopt},
        ParseCase{"pending not a boolean", R"({"fingerprint":"fp","pending":"no","bad":[]})",
                  std::nullopt},
        ParseCase{"bad holds a number", R"({"fingerprint":"fp","pending":false,"bad":[1]})",
                  std::nullopt},
        ParseCase{"active is a number",
                  R"({"fingerprint":"fp","active":3,"pending":false,"bad":[]})", std::nullopt},
        ParseCase{"not an object", R"(["fp"])", std::nullopt},
        ParseCase{"truncated", R"({"fingerprint":"fp","pend)", std::nullopt},
        ParseCase{"empty", "", std::nullopt}),
    [](const auto& param_info) {
      std::string name;
      for (char c : std::string(param_info.param.name)) name += std::isalnum(c) ? c : '_';
      return name;
    });

TEST(RecordFile, SaveWritesTheRecordAndOverwritesALeftOverTemporaryFile) {
  TempDir dir;
  const auto update_dir = dir.path() / "data" / "ota";
  // A half-written temporary file from an earlier save must neither block nor corrupt this one.
  write_file(update_dir / "state.json.tmp", "half a rec");
  const UpdateRecord saved = record("0.13.0", std::nullopt, true, {"0.12.5"});
  ASSERT_TRUE(save_record(update_dir, saved).ok());
  EXPECT_EQ(load_record(update_dir), saved);
  // Afterwards only state.json remains, so the leftover temporary does not outlive a save.
  EXPECT_EQ(entries(update_dir), std::vector<std::string>{"state.json"});
}

TEST(RecordFile, MissingOrBrokenFilesLoadAsNothing) {
  TempDir dir;
  EXPECT_EQ(load_record(dir.path()), std::nullopt);
  // Valid JSON that lacks pending loads as nothing, the same as a missing file.
  write_file(dir.path() / "state.json", R"({"fingerprint":"fp","bad":[]})");
  EXPECT_EQ(load_record(dir.path()), std::nullopt);
}

TEST(RecordFile, PruneKeepsOnlyTheNamedBundles) {
  TempDir dir;
  const auto bundles = bundles_path(dir.path());
  // "0.13.unpacking" is not named in the keep list, so prune removes it along with 0.12.9.
  for (const char* name : {"0.13.0", "0.13.1", "0.12.9", "0.13.unpacking"}) {
    write_file(bundles / name / "index.html", "x");
  }
  // A loose file in the bundles folder is removed as well.
  write_file(bundles / "stray-file", "x");
  prune_bundles(dir.path(), {"0.13.0", "0.13.1"});
  EXPECT_EQ(entries(bundles), (std::vector<std::string>{"0.13.0", "0.13.1"}));
  prune_bundles(dir.path() / "nowhere", {});  // No bundles folder: nothing to do, no failure.
}

// A child saves record after record while the parent kills it at random moments; whatever
// moment the kill lands on, state.json must hold one whole record the child wrote.
TEST(RecordFile, SurvivesBeingKilledInTheMiddleOfASave) {
  TempDir dir;
  // The fixed seed repeats the sequence of kill delays between runs, though not the exact moments
  // the kills land on.
  std::mt19937 random(12345);
  for (int round = 0; round < 25; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop and is ended only by SIGKILL, so it never returns into
      // the test framework.
      for (int i = 0;; ++i) {
        UpdateRecord written = record(
            "0.13." + std::to_string(i), std::nullopt, i % 2 == 0,
            std::vector<std::string>(static_cast<std::size_t>(i % 50), std::string(200, 'b')));
        (void)save_record(dir.path(), written);
      }
    }
    // Waits between 2000 and 21999 microseconds before the kill.
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 20000));
    ::kill(child, SIGKILL);
    // Reaping the child before reading guarantees it has stopped writing.
    int status = 0;
    ::waitpid(child, &status, 0);
    // Killed before its first rename: nothing to check yet.
    if (!std::filesystem::exists(dir.path() / "state.json")) continue;
    const std::string text = read_file(dir.path() / "state.json");
    const auto loaded = parse_record(text);
    ASSERT_TRUE(loaded.has_value()) << "round " << round << ": " << text.substr(0, 120);
    // The record must be one the child built: its shape follows from its version number.
    const int i = std::stoi(loaded->active->substr(5));
    EXPECT_EQ(loaded->pending, i % 2 == 0);
    EXPECT_EQ(loaded->bad.size(), static_cast<std::size_t>(i % 50));
  }
}

}  // namespace
}  // namespace korvi::ota
