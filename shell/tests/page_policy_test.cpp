#include "lib/page_policy.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace korvi {
namespace {

constexpr std::string_view kOrigin = "korvi-app://main/";

struct PolicyCase {
  std::string_view name;
  PolicyKind kind;
  std::string_view target;
  PolicyAnswer expected;
};

TEST(DecidePolicy, KeepsTheViewOnOwnFiles) {
  const PolicyCase cases[] = {
      {"own page", PolicyKind::navigation, "korvi-app://main/index.html", PolicyAnswer::use},
      {"own page with a fragment", PolicyKind::navigation, "korvi-app://main/#/chat/1",
       PolicyAnswer::use},
      {"web link", PolicyKind::navigation, "https://example.com/", PolicyAnswer::ignore},
      {"look-alike host", PolicyKind::navigation, "korvi-app://main.evil/index.html",
       PolicyAnswer::ignore},
      {"origin without its slash", PolicyKind::navigation, "korvi-app://main",
       PolicyAnswer::ignore},
      {"scheme in other case", PolicyKind::navigation, "KORVI-APP://main/index.html",
       PolicyAnswer::ignore},
      {"script address", PolicyKind::navigation, "javascript:alert(1)", PolicyAnswer::ignore},
      {"no address", PolicyKind::navigation, "", PolicyAnswer::ignore},
      {"new window to an own page", PolicyKind::new_window, "korvi-app://main/index.html",
       PolicyAnswer::ignore},
      {"new window elsewhere", PolicyKind::new_window, "https://example.com/",
       PolicyAnswer::ignore},
      {"response", PolicyKind::response, "https://example.com/", PolicyAnswer::web_view_default},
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
