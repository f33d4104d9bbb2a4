// Command lines, deep links, the tray's looks and the update commands' answers while
// bundle updates are off.

#include <gtest/gtest.h>

#include "fake_shell.hpp"
#include "lib/command_line.hpp"
#include "lib/deep_links.hpp"
#include "lib/tray_status.hpp"

namespace korvi {
namespace {

using platform::Json;

TEST(CommandLineTest, TakesOnlyOurOptionsAndWellFormedKorviLinks) {
  // A link of 64 KiB plus its prefix, which the table expects to be dropped for its length.
  const std::string long_link = "korvi://billing?x=" + std::string(std::size_t{64} * 1024, 'a');
  struct Case {
    std::vector<std::string> args;
    bool automation;
    std::vector<std::string> links;
  };
  // Only --automation before -- sets the flag, and other options such as the GTK module are
  // ignored. After --, only arguments with the deep-link scheme in any case are kept. Links with a
  // 0xff byte or a newline are dropped, as are empty and overlong arguments.
  const std::vector<Case> cases = {
      {{}, false, {}},
      {{"--automation"}, true, {}},
      {{"--", "--automation"}, false, {}},
      {{"--gtk-module=evil", "--", "korvi://billing?status=paid"},
       false,
       {"korvi://billing?status=paid"}},
      {{"--", "korvi://one", "korvi://two"}, false, {"korvi://one", "korvi://two"}},
      {{"--", "https://example.com/", "not a link", "KORVI://upper"}, false, {"KORVI://upper"}},
      {{"--", long_link}, false, {}},
      {{"--", "korvi://billing\xff"}, false, {}},
      {{"--", "korvi://bad\nline"}, false, {}},
      {{"--", ""}, false, {}},
  };
  for (const auto& c : cases) {
    const CommandLine line = parse_command_line(c.args);
    EXPECT_EQ(line.automation, c.automation) << ::testing::PrintToString(c.args);
    EXPECT_EQ(line.links, c.links) << ::testing::PrintToString(c.args);
  }
}

TEST(TrayStatusTest, OnlyTheExactStatusTextsHaveTheirOwnLook) {
  using embedded::TrayLook;
  // Only the exact lowercase texts needs-you and working change the look. A different case, a
  // trailing space or an empty text falls back to the plain look and the bare tooltip.
  const std::vector<std::tuple<std::string, TrayLook, std::string>> cases = {
      {"needs-you", TrayLook::needs_you, "Korvi \u00B7 a bot needs you"},
      {"working", TrayLook::working, "Korvi \u00B7 bots are working"},
      {"idle", TrayLook::plain, "Korvi"},
      {"Working", TrayLook::plain, "Korvi"},
      {"needs-you ", TrayLook::plain, "Korvi"},
      {"", TrayLook::plain, "Korvi"},
  };
  for (const auto& [status, look, tooltip] : cases) {
    const TrayAppearance appearance = tray_appearance(status);
    EXPECT_EQ(appearance.look, look) << status;
    EXPECT_EQ(appearance.tooltip, tooltip) << status;
  }
}

TEST(DeepLinkTest, WellFormedEventsBringTheWindowForwardAndOthersChangeNothing) {
  testing::FakeShell shell;
  testing::FakeWindow window;
  shell.main_window = &window;
  // Registered with no starting links.
  register_deep_links(shell, {});
  // The payload must be a list whose entries are all texts that parse as URLs; an https entry
  // alongside a deep link is accepted. Any other shape, or a single unparsable entry, leaves the
  // window alone.
  const std::vector<std::pair<Json, bool>> cases = {
      {Json::array({"korvi://billing"}), true},
      {Json::array({"korvi://a", "https://example.com/"}), true},
      {Json("korvi://billing"), false},
      {Json::array({42}), false},
      {Json::array({"korvi://a", "not a url"}), false},
      {Json::object({{"url", "korvi://a"}}), false},
      {Json(nullptr), false},
  };
  for (const auto& [payload, restores] : cases) {
    // Reset before each event so a count from the previous row doesn't carry over.
    window.brought = 0;
    shell.emit("deep-link://new-url", payload);
    EXPECT_EQ(window.brought > 0, restores) << payload.dump();
  }
}

TEST(DeepLinkTest, ALaterLaunchAnnouncesItsLinksAndAlwaysBringsTheWindowForward) {
  testing::FakeShell shell;
  testing::FakeWindow window;
  shell.main_window = &window;
  register_deep_links(shell, {"korvi://started"});
  // The starting links come back as a list through deep_link.get_current.
  EXPECT_EQ(shell.call("deep_link.get_current", Json::object()).value(),
            Json::array({"korvi://started"}));

  // A later launch with a link emits exactly one event carrying its links, and brings the window
  // forward.
  take_over_launch(shell, {"--", "korvi://mcp?code=1"});
  ASSERT_EQ(shell.emitted.size(), 1U);
  EXPECT_EQ(shell.emitted[0].second, Json::array({"korvi://mcp?code=1"}));
  EXPECT_GE(window.brought, 1);

  shell.emitted.clear();
  window.brought = 0;
  // A later launch without links emits nothing but still brings the window forward exactly once.
  take_over_launch(shell, {});
  EXPECT_TRUE(shell.emitted.empty());
  EXPECT_EQ(window.brought, 1);
}

TEST(DeepLinkTest, NoStartingLinksAnswerNull) {
  testing::FakeShell shell;
  register_deep_links(shell, {});
  // Without starting links the answer is null, not an empty list.
  EXPECT_TRUE(shell.call("deep_link.get_current", Json::object()).value().is_null());
}

}  // namespace
}  // namespace korvi
