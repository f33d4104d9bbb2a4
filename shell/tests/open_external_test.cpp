/*
 * Checks the two link checks and the commands built on them. check_external_link trims surrounding
 * whitespace, normalises the URL and accepts http, https and mailto; check_opener_link also
 * accepts tel. Both refuse text that isn't a URL with "Not a link: " plus the input as given, and
 * refuse other schemes by naming them. The fixture registers open_external and opener.open_url on
 * a fake shell with one recording opener. This lets tests see exactly which normalised links
 * reached the system and make the system fail.
 */
#include "open/open_external.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "fake_shell.hpp"

namespace korvi {
namespace {

using platform::Json;

struct LinkCase {
  const char* input;
  const char* opened;  // The normalised link, or nullptr when refused.
  const char* error;   // The refusal text when refused.
};

class ExternalLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ExternalLinkTest, AcceptsOrRefusesWithTheSystemsText) {
  const auto& c = GetParam();
  auto link = check_external_link(c.input);
  if (c.opened != nullptr) {
    ASSERT_TRUE(link.ok()) << c.input << ": " << link.error().message;
    EXPECT_EQ(*link, c.opened);
  } else {
    // The streamed *link is evaluated only when the assertion fails, that is, when link holds a
    // value.
    ASSERT_FALSE(link.ok()) << c.input << " accepted as " << *link;
    EXPECT_EQ(link.error().message, c.error);
  }
}

// The rows show that the error quotes the untrimmed input, and that a host with a space or no host
// at all is not a link. A bare mailto: passes. The scheme is lowercased before it is named, so
// Korvi: is reported as korvi:.
INSTANTIATE_TEST_SUITE_P(
    Table, ExternalLinkTest,
    ::testing::Values(
        LinkCase{"  https://example.com/docs  ", "https://example.com/docs", nullptr},
        LinkCase{"\thttps://example.com\n", "https://example.com/", nullptr},
        LinkCase{"HTTP://Example.com/A", "http://example.com/A", nullptr},
        LinkCase{"https://example.com/a b", "https://example.com/a%20b", nullptr},
        LinkCase{"mailto:", "mailto:", nullptr}, LinkCase{"mailto:a@b.c", "mailto:a@b.c", nullptr},
        LinkCase{"example.com", nullptr, "Not a link: example.com"},
        LinkCase{" example.com ", nullptr, "Not a link:  example.com "},
        LinkCase{"https://exa mple.com/", nullptr, "Not a link: https://exa mple.com/"},
        LinkCase{"http://", nullptr, "Not a link: http://"},
        LinkCase{"https:///", nullptr, "Not a link: https:///"},
        LinkCase{"", nullptr, "Not a link: "},
        LinkCase{"ftp://x", nullptr, "Links starting with ftp: can't be opened"},
        LinkCase{"javascript:alert(1)", nullptr, "Links starting with javascript: can't be opened"},
        LinkCase{"file:///etc/passwd", nullptr, "Links starting with file: can't be opened"},
        LinkCase{"ws://127.0.0.1", nullptr, "Links starting with ws: can't be opened"},
        LinkCase{"wss://example.com", nullptr, "Links starting with wss: can't be opened"},
        LinkCase{"tel:+123", nullptr, "Links starting with tel: can't be opened"},
        LinkCase{"Korvi://billing", nullptr, "Links starting with korvi: can't be opened"}));

// Unlike check_external_link, tel: passes here; file:, custom schemes and javascript: are refused
// the same way.
TEST(OpenerLink, OpensOnlyWebMailAndPhoneLinks) {
  for (const char* ok :
       {"https://example.com/", "http://localhost:3000/", "mailto:a@b.c", "tel:+4912345"}) {
    auto link = check_opener_link(ok);
    EXPECT_TRUE(link.ok()) << ok;
  }
  const std::pair<const char*, const char*> refused[] = {
      {"file:///C:/Windows/system32/calc.exe", "Links starting with file: can't be opened"},
      {"ms-settings:privacy", "Links starting with ms-settings: can't be opened"},
      {"korvi://billing", "Links starting with korvi: can't be opened"},
      {"javascript:alert(1)", "Links starting with javascript: can't be opened"},
      {"not a link", "Not a link: not a link"}};
  for (const auto& [url, text] : refused) {
    auto link = check_opener_link(url);
    ASSERT_FALSE(link.ok()) << url;
    EXPECT_EQ(link.error().message, text);
  }
}

class LinkCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Shared by both commands: records every link it is handed and fails with system_error when
    // one is set.
    const auto opener = [this](const std::string& url) -> Result<void> {
      opened.push_back(url);
      if (system_error) return fail(system_error);
      return {};
    };
    register_open_external(shell, opener);
    register_opener(shell, opener);
  }
  testing::FakeShell shell;
  std::vector<std::string> opened;
  // Null means the opener succeeds.
  const char* system_error = nullptr;
};

TEST_F(LinkCommandsTest, HandTheNormalisedLinkToTheSystemOnAWorker) {
  // Both commands must run on a worker and answer null after handing over the trimmed,
  // percent-encoded link.
  for (const char* name : {"open_external", "opener.open_url"}) {
    ASSERT_TRUE(shell.has(name));
    EXPECT_EQ(shell.commands.at(name).runs, platform::CommandRuns::on_worker);
    auto answer = shell.call(name, {{"url", " https://example.com/a b "}});
    ASSERT_TRUE(answer.ok()) << answer.error().message;
    EXPECT_TRUE(answer->is_null());
  }
  // One entry per command, both normalised the same way.
  EXPECT_EQ(opened,
            (std::vector<std::string>{"https://example.com/a%20b", "https://example.com/a%20b"}));
}

TEST_F(LinkCommandsTest, RefusedLinksNeverReachTheSystem) {
  auto answer = shell.call("open_external", {{"url", "file:///etc/passwd"}});
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error().message, "Links starting with file: can't be opened");
  answer = shell.call("open_external", {{"url", "tel:+1"}});
  EXPECT_EQ(answer.error().message, "Links starting with tel: can't be opened");
  // Any argument that isn't an object with a text url gets the same text, including a bare URL
  // string.
  for (const Json& args : {Json::object(), Json{{"url", 5}}, Json{{"url", nullptr}}, Json::array(),
                           Json("https://example.com")}) {
    answer = shell.call("open_external", args);
    ASSERT_FALSE(answer.ok()) << args.dump();
    EXPECT_EQ(answer.error().message, "The argument 'url' must be text");
  }
  // Neither the refused links nor the bad arguments reached the opener.
  EXPECT_TRUE(opened.empty());
}

TEST_F(LinkCommandsTest, AnswersTheSystemsOwnErrorText) {
  // The opener's failure text becomes the command's error unchanged.
  system_error = "No application is registered for this kind of link";
  auto answer = shell.call("open_external", {{"url", "mailto:a@b.c"}});
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error().message, system_error);
}

}  // namespace
}  // namespace korvi
