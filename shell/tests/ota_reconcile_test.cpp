/*
 * Tabulates how reconcile turns a loaded record, the bundle folders on disk and the running build
 * into the record to use and the folder to serve. Each case writes index.html into its listed
 * folders, calls reconcile with fingerprint "fp" and app version 0.12.0, and compares the whole
 * record and the serving root. The cases cover a missing record, another build's fingerprint,
 * confirmed, unconfirmed and staged bundles, a bundle equal to the app version, folders without a
 * start page, and names that are not versions.
 */
#include <gtest/gtest.h>

#include "ota/reconcile.hpp"
#include "ota/record_file.hpp"
#include "ota_test_support.hpp"

namespace korvi::ota {
namespace {

using testing::TempDir;
using testing::write_file;

// Arguments follow UpdateRecord's field order: fingerprint, active, staged, pending, bad.
UpdateRecord make(const char* fingerprint, std::optional<std::string> active,
                  std::optional<std::string> staged, bool pending, std::vector<std::string> bad) {
  return UpdateRecord{fingerprint, std::move(active), std::move(staged), pending, std::move(bad)};
}

struct ReconcileCase {
  const char* name;
  std::optional<UpdateRecord> loaded;
  std::vector<std::string> folders_with_index;  // Bundle folders that hold index.html.
  UpdateRecord expected;
  bool serves;  // Whether the active bundle's folder becomes the serving root.
};

class Reconciliation : public ::testing::TestWithParam<ReconcileCase> {};

TEST_P(Reconciliation, PicksWhatServesAndWhatIsBad) {
  const auto& c = GetParam();
  TempDir dir;
  for (const auto& version : c.folders_with_index) {
    write_file(bundle_folder(dir.path(), version) / "index.html", "<p>");
  }
  const Semver app = parse_semver("0.12.0").value();
  const Reconciled result = reconcile(c.loaded, "fp", app, dir.path());
  EXPECT_EQ(result.record, c.expected) << c.name;
  // Every case marked serves has an expected active, so dereferencing it here is sound.
  if (c.serves) {
    EXPECT_EQ(result.serving_root, bundle_folder(dir.path(), *c.expected.active)) << c.name;
  } else {
    EXPECT_EQ(result.serving_root, std::nullopt) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Reconciliation,
    ::testing::Values(
        ReconcileCase{"no record", std::nullopt, {}, make("fp", {}, {}, false, {}), false},
        ReconcileCase{"other build forgets everything",
                      make("old", "0.13.0", "0.13.1", false, {"0.12.5"}),
                      {"0.13.0", "0.13.1"},
                      make("fp", {}, {}, false, {}),
                      false},
        ReconcileCase{"confirmed bundle keeps serving",
                      make("fp", "0.13.0", {}, false, {}),
                      {"0.13.0"},
                      make("fp", "0.13.0", {}, false, {}),
                      true},
        ReconcileCase{"unconfirmed bundle goes bad",
                      make("fp", "0.13.0", {}, true, {"0.12.7"}),
                      {"0.13.0"},
                      make("fp", {}, {}, false, {"0.12.7", "0.13.0"}),
                      false},
        ReconcileCase{"staged goes live on probation",
                      make("fp", "0.13.0", "0.13.1", false, {}),
                      {"0.13.0", "0.13.1"},
                      make("fp", "0.13.1", {}, true, {}),
                      true},
        ReconcileCase{"unconfirmed replaced by staged",
                      make("fp", "0.13.0", "0.13.1", true, {}),
                      {"0.13.0", "0.13.1"},
                      make("fp", "0.13.1", {}, true, {"0.13.0"}),
                      true},
        ReconcileCase{"staged but bad is dropped",
                      make("fp", {}, "0.13.1", false, {"0.13.1"}),
                      {"0.13.1"},
                      make("fp", {}, {}, false, {"0.13.1"}),
                      false},
        ReconcileCase{"application caught up",
                      make("fp", "0.12.0", {}, false, {}),
                      {"0.12.0"},
                      make("fp", {}, {}, false, {}),
                      false},
        ReconcileCase{"active without its start page",
                      make("fp", "0.13.0", {}, false, {}),
                      {},
                      make("fp", {}, {}, false, {}),
                      false},
        ReconcileCase{"staged without its start page",
                      make("fp", {}, "0.13.1", false, {}),
                      {},
                      make("fp", {}, {}, false, {}),
                      false},
        ReconcileCase{"active that is not a version",
                      make("fp", "latest", {}, false, {}),
                      {"latest"},
                      make("fp", {}, {}, false, {}),
                      false}),
    [](const auto& param_info) {
      std::string name;
      // gtest allows only letters, digits and underscores in test names, so every other character
      // of the case name becomes an underscore.
      for (char c : std::string(param_info.param.name)) name += std::isalnum(c) ? c : '_';
      return name;
    });

}  // namespace
}  // namespace korvi::ota
