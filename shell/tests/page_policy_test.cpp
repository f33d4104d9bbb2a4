/*
 * Table-driven tests pin what decide_policy answers for navigation, new-window and response
 * requests, and when grant_permission allows a permission, all against the one origin kOrigin.
 * Each case carries a name that SCOPED_TRACE attaches to any failure, so one loop checks every
 * input and reports each miss by name.
 */
#include "platform/page_policy.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace korvi {
namespace {

constexpr std::string_view kOrigin = "korvi-app://main/";

struct PolicyCase {
  std::string_view name;
  std::string_view target;
  PolicyKind kind;
  PolicyAnswer expected;
};

TEST(DecidePolicy, KeepsTheViewOnOwnFiles) {
  // Only a navigation to an address under kOrigin, with the scheme in its exact case, is expected
  // to answer use; new windows are ignored even for own pages, and a response is left to the web
  // view's default.
  const PolicyCase cases[] = {
      {"own page", "korvi-app://main/index.html", PolicyKind::navigation, PolicyAnswer::use},
      {"own page with a fragment", "korvi-app://main/#/chat/1", PolicyKind::navigation,
       PolicyAnswer::use},
      {"web link", "https://example.com/", PolicyKind::navigation, PolicyAnswer::ignore},
      {"look-alike host", "korvi-app://main.evil/index.html", PolicyKind::navigation,
       PolicyAnswer::ignore},
      {"origin without its slash", "korvi-app://main", PolicyKind::navigation,
       PolicyAnswer::ignore},
      {"scheme in other case", "KORVI-APP://main/index.html", PolicyKind::navigation,
       PolicyAnswer::ignore},
      {"script address", "javascript:alert(1)", PolicyKind::navigation, PolicyAnswer::ignore},
      {"no address", "", PolicyKind::navigation, PolicyAnswer::ignore},
      {"new window to an own page", "korvi-app://main/index.html", PolicyKind::new_window,
       PolicyAnswer::ignore},
      {"new window elsewhere", "https://example.com/", PolicyKind::new_window,
       PolicyAnswer::ignore},
      {"response", "https://example.com/", PolicyKind::response, PolicyAnswer::web_view_default},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decide_policy(c.kind, c.target, kOrigin), c.expected);
  }
}

struct PermissionCase {
  std::string_view name;
  std::string_view page;
  PermissionAsk ask;
  bool granted;
};

TEST(GrantPermission, OnlyTheMicrophoneAndOnlyToOwnPages) {
  // The case names label the three flags of PermissionAsk; only {true, true, false} on a page
  // under kOrigin is expected to be granted, while setting the third flag, clearing either of the
  // first two, or a foreign or empty page each refuses.
  const PermissionCase cases[] = {
      {"microphone", "korvi-app://main/index.html", {true, true, false}, true},
      {"microphone and camera", "korvi-app://main/index.html", {true, true, true}, false},
      {"camera", "korvi-app://main/index.html", {true, false, true}, false},
      {"other permission", "korvi-app://main/index.html", {false, true, false}, false},
      {"microphone for a foreign page", "https://example.com/", {true, true, false}, false},
      {"microphone with no page", "", {true, true, false}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(grant_permission(c.page, c.ask, kOrigin), c.granted);
  }
}

}  // namespace
}  // namespace korvi
