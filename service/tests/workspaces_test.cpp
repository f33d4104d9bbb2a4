// Workspaces, members and invites, and the walls between workspaces.
#include <gtest/gtest.h>

#include "support/chat_socket.hpp"
#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

// Each test gets a fresh service started with no extra flags and three signed-up accounts.
// Workspaces are made inside each test.
class WorkspacesTest : public ::testing::Test {
 protected:
  ServiceProcess service;
  Client client{service.port()};
  Account owner = sign_up(client, "owner@example.com", "Olga Owner");
  Account bob = sign_up(client, "bob@example.com", "Bob");
  Account cat = sign_up(client, "cat@example.com", "Cat");

  // Creates a TEAM workspace and pays for "team-monthly" with `seats` seats. Invites fail with
  // `NO_FREE_SEAT` until this payment is made.
  std::string paid_team(int seats) {
    auto org = create_workspace(client, owner, "Acme Robotics");
    pay_for_plan(client, owner, org, "team-monthly", seats);
    return org;
  }
  // Invites `who` as `role` and has them accept; returns the membership id.
  std::string join(const std::string& org, const Account& who, const std::string& role) {
    auto invited = client.post(org_path(org, "/members"), {{"email", who.email}, {"role", role}},
                               owner.access_token);
    EXPECT_EQ(invited.status, 201u) << invited.body;
    // `value("id", "")` gives an empty id when the invite was refused, so the accept below fails
    // as an expectation instead of throwing on a missing key.
    auto id = invited.data().value("id", "");
    // Accepts with the invitee's own token. The invite id is the same id later used for the
    // membership.
    EXPECT_EQ(
        client.post("/api/v1/organizations/invites/" + id + "/accept", nullptr, who.access_token)
            .status,
        200u);
    return id;
  }
};

// Walks one membership through its whole life: invite, accept, promote, suspend and remove. Each
// step is checked from both the owner's and Bob's side.
TEST_F(WorkspacesTest, CreateInviteAcceptChangeRoleAndRemove) {
  auto org = create_workspace(client, owner, "Acme Robotics");
  auto list = client.get("/api/v1/organizations", owner.access_token).data();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["role"], "OWNER");
  EXPECT_EQ(list[0]["type"], "TEAM");
  EXPECT_EQ(list[0]["status"], "ACTIVE");
  // A new workspace is TEAM and ACTIVE but flagged `pending_payment` until a plan is paid.
  EXPECT_EQ(list[0]["pending_payment"], true);

  // No seats before the plan is paid.
  EXPECT_EQ(
      client.post(org_path(org, "/members"), {{"email", bob.email}}, owner.access_token).code(),
      "NO_FREE_SEAT");
  pay_for_plan(client, owner, org, "team-monthly", 3);
  EXPECT_EQ(client.get("/api/v1/organizations", owner.access_token).data()[0]["pending_payment"],
            false);

  // Surrounding spaces and capitals are accepted. The stored and mailed address is the trimmed,
  // lowercased form.
  auto invited =
      client.post(org_path(org, "/members"), {{"email", " BOB@example.com "}, {"role", "MEMBER"}},
                  owner.access_token);
  ASSERT_EQ(invited.status, 201u) << invited.body;
  const auto member_id = invited.data()["id"].get<std::string>();
  EXPECT_EQ(invited.data()["status"], "PENDING_INVITE");
  EXPECT_EQ(invited.data()["email"], "bob@example.com");
  // The first entry of the development outbox is read as the invite mail.
  auto mails = client.get("/dev/outbox").data();
  EXPECT_EQ(mails[0]["to"], "bob@example.com");
  EXPECT_NE(mails[0]["subject"].get<std::string>().find("Acme Robotics"), std::string::npos);

  // The invite shows for Bob, not as a workspace; accepting makes it one.
  EXPECT_TRUE(client.get("/api/v1/organizations", bob.access_token).data().empty());
  auto invites = client.get("/api/v1/organizations/invites", bob.access_token).data();
  ASSERT_EQ(invites.size(), 1u);
  EXPECT_EQ(invites[0]["member_id"], member_id);
  EXPECT_EQ(invites[0]["organization_name"], "Acme Robotics");
  EXPECT_EQ(invites[0]["organization_type"], "TEAM");
  // Accepts with a null body and answers with the workspace id.
  auto accepted = client.post("/api/v1/organizations/invites/" + member_id + "/accept", nullptr,
                              bob.access_token);
  ASSERT_EQ(accepted.status, 200u);
  EXPECT_EQ(accepted.data()["organization_id"], org);
  EXPECT_EQ(client.get("/api/v1/organizations", bob.access_token).data()[0]["role"], "MEMBER");

  // Only the owner changes roles here. The table in `WhoMayManageWhom` shows that admins may not.
  auto role = client.patch(org_path(org, "/members/" + member_id + "/role"), {{"role", "ADMIN"}},
                           owner.access_token);
  ASSERT_EQ(role.status, 200u);
  EXPECT_EQ(role.data()["role"], "ADMIN");
  auto suspended = client.patch(org_path(org, "/members/" + member_id + "/status"),
                                {{"status", "SUSPENDED"}}, owner.access_token);
  EXPECT_EQ(suspended.data()["status"], "SUSPENDED");
  // A suspended member can't open the workspace.
  EXPECT_EQ(client.get(org_path(org), bob.access_token).code(), "NOT_FOUND");

  // The suspended member still counts in the list, which puts the owner first.
  auto detail = client.get(org_path(org), owner.access_token).data();
  ASSERT_EQ(detail["members"].size(), 2u);
  EXPECT_EQ(detail["members"][0]["role"], "OWNER");

  // Removal answers 200 with a body, unlike ending a voice session, which answers 204.
  ASSERT_EQ(client.del(org_path(org, "/members/" + member_id), owner.access_token).status, 200u);
  EXPECT_TRUE(client.get("/api/v1/organizations", bob.access_token).data().empty());
  EXPECT_EQ(client.get(org_path(org), owner.access_token).data()["members"].size(), 1u);
}

// An unpaid workspace answers 402 `PLAN_REQUIRED` through REST and the chat socket alike, while
// its billing page stays reachable. After payment, a cancelled plan shuts out plain members
// everywhere but leaves billing, and checkout, open to admins and the owner.
TEST_F(WorkspacesTest, AnUnpaidWorkspaceOpensOnlyItsBillingToItsManagers) {
  auto org = create_workspace(client, owner, "Acme Robotics");
  const auto refused = client.get(org_path(org), owner.access_token);
  EXPECT_EQ(refused.status, 402u);
  EXPECT_EQ(refused.code(), "PLAN_REQUIRED");
  EXPECT_EQ(
      client.post("/api/v1/agents", {{"org_id", org}, {"name", "Ada"}}, owner.access_token).code(),
      "PLAN_REQUIRED");
  // Opens a chat socket to the same service and waits for an "error" message in reply to the
  // subscribe.
  ChatSocket socket(service.port());
  socket.send({{"action", "subscribe"}, {"org_id", org}}, owner.access_token);
  EXPECT_EQ(socket.expect("error")["code"], "PLAN_REQUIRED");
  // The owner pays through billing, which stays open; then everything opens.
  EXPECT_EQ(client.get(org_path(org, "/billing"), owner.access_token).status, 200u);
  pay_for_plan(client, owner, org, "team-monthly", 3);
  EXPECT_EQ(client.get(org_path(org), owner.access_token).status, 200u);
  const auto bot = create_bot(client, owner, org, "Ada");
  // An admin and a plain member are both needed for the cancelled-plan table below.
  join(org, bob, "ADMIN");
  join(org, cat, "MEMBER");

  // When the plan is over, members are shut out; the admin may still pay for it again.
  edit_database(service, "UPDATE subscriptions SET status = 'CANCELLED' WHERE org_id = ?1", org);
  EXPECT_EQ(client.get("/api/v1/organizations", cat.access_token).data()[0]["pending_payment"],
            true);
  struct Case {
    const Account* who;
    std::string method, path;
    std::string code;  ///< Empty: answered.
  };
  // Cat, a plain member, is refused everywhere, billing included. Bob, an admin, is refused on
  // agents, details, audit and pages, but not on billing or payments.
  const Case cases[] = {
      {&cat, "GET", "/api/v1/agents/" + bot + "/tools", "PLAN_REQUIRED"},
      {&cat, "GET", org_path(org, "/billing"), "PLAN_REQUIRED"},
      {&cat, "GET", org_path(org), "PLAN_REQUIRED"},
      {&bob, "GET", "/api/v1/agents/" + bot + "/memory", "PLAN_REQUIRED"},
      {&bob, "GET", org_path(org), "PLAN_REQUIRED"},
      {&bob, "GET", org_path(org, "/audit"), "PLAN_REQUIRED"},
      {&bob, "GET", "/api/v1/pages?org_id=" + org, "PLAN_REQUIRED"},
      {&bob, "GET", org_path(org, "/billing"), ""},
      {&bob, "GET", org_path(org, "/billing/payments"), ""},
      {&owner, "GET", org_path(org, "/billing"), ""},
  };
  for (const auto& c : cases) {
    // Sent with an empty body. A successful answer is compared with the empty string, so `code()`
    // must come back empty on success.
    const auto r = client.send(c.method, c.path, "", c.who->access_token);
    EXPECT_EQ(r.code(), c.code) << c.who->email << " " << c.path << ": " << r.body;
  }
  // After cancellation an admin may still open a checkout, which answers 201.
  EXPECT_EQ(client
                .post(org_path(org, "/billing/checkout"),
                      {{"plan_id", "team-monthly"}, {"seats", 3}}, bob.access_token)
                .status,
            201u);
}

// Declining clears the invite from Bob's list. Deleting a pending member withdraws the invite, and
// an invite accepted by the wrong person answers `NOT_FOUND`.
TEST_F(WorkspacesTest, DeclineAndCancelledInvites) {
  auto org = paid_team(3);
  // Invited without a `role` field. The test reads only the id.
  auto first = client.post(org_path(org, "/members"), {{"email", bob.email}}, owner.access_token)
                   .data()["id"];
  EXPECT_EQ(client
                .post("/api/v1/organizations/invites/" + first.get<std::string>() + "/decline",
                      nullptr, bob.access_token)
                .status,
            200u);
  EXPECT_TRUE(client.get("/api/v1/organizations/invites", bob.access_token).data().empty());

  auto second = client.post(org_path(org, "/members"), {{"email", bob.email}}, owner.access_token)
                    .data()["id"];
  const auto id = second.get<std::string>();
  ASSERT_EQ(client.del(org_path(org, "/members/" + id), owner.access_token).status,
            200u);  // cancelled
  // A withdrawn invite answers NOT_FOUND, which the client treats as gone.
  EXPECT_EQ(
      client.post("/api/v1/organizations/invites/" + id + "/accept", nullptr, bob.access_token)
          .code(),
      "NOT_FOUND");
  // Nobody accepts someone else's invite.
  auto third = client.post(org_path(org, "/members"), {{"email", bob.email}}, owner.access_token)
                   .data()["id"];
  EXPECT_EQ(client
                .post("/api/v1/organizations/invites/" + third.get<std::string>() + "/accept",
                      nullptr, cat.access_token)
                .code(),
            "NOT_FOUND");
}

TEST_F(WorkspacesTest, WhoMayManageWhom) {
  // Five seats, enough for the owner plus the three joins below.
  auto org = paid_team(5);
  const auto bob_id = join(org, bob, "ADMIN");
  const auto cat_id = join(org, cat, "MEMBER");
  auto dan = sign_up(client, "dan@example.com", "Dan");
  const auto dan_id = join(org, dan, "ADMIN");
  // The owner is read from `members[0]`, where `CreateInviteAcceptChangeRoleAndRemove` shows the
  // owner is listed.
  const auto owner_id =
      client.get(org_path(org), owner.access_token).data()["members"][0]["id"].get<std::string>();

  struct Case {
    const char* what;
    const Account* actor;
    std::string method, path;
    Json body;
    std::string code;  // "" for success
  };
  // Run in order against shared state. Cat is suspended and then reactivated before later cases,
  // and Dan is demoted only near the end, so "bad role" targets a member who is already plain.
  const Case cases[] = {
      {"admin suspends a member",
       &bob,
       "PATCH",
       "/members/" + cat_id + "/status",
       {{"status", "SUSPENDED"}},
       ""},
      {"admin reactivates a member",
       &bob,
       "PATCH",
       "/members/" + cat_id + "/status",
       {{"status", "ACTIVE"}},
       ""},
      {"admin can't touch another admin",
       &bob,
       "PATCH",
       "/members/" + dan_id + "/status",
       {{"status", "SUSPENDED"}},
       "FORBIDDEN"},
      {"admin can't touch the owner", &bob, "DELETE", "/members/" + owner_id, nullptr, "FORBIDDEN"},
      {"admin can't change roles",
       &bob,
       "PATCH",
       "/members/" + cat_id + "/role",
       {{"role", "ADMIN"}},
       "FORBIDDEN"},
      {"admin can't invite admins",
       &bob,
       "POST",
       "/members",
       {{"email", "owner@example.com"}, {"role", "ADMIN"}},
       "FORBIDDEN"},
      {"member manages nobody",
       &cat,
       "PATCH",
       "/members/" + dan_id + "/status",
       {{"status", "SUSPENDED"}},
       "FORBIDDEN"},
      {"member can't invite", &cat, "POST", "/members", {{"email", "x@example.com"}}, "FORBIDDEN"},
      {"nobody manages themselves", &bob, "DELETE", "/members/" + bob_id, nullptr, "FORBIDDEN"},
      {"owner can't be made a member",
       &owner,
       "PATCH",
       "/members/" + owner_id + "/role",
       {{"role", "MEMBER"}},
       "FORBIDDEN"},
      {"unknown account",
       &owner,
       "POST",
       "/members",
       {{"email", "stranger@example.com"}},
       "NOT_FOUND"},
      {"already a member", &owner, "POST", "/members", {{"email", "cat@example.com"}}, "CONFLICT"},
      {"no such member", &owner, "DELETE", "/members/nope", nullptr, "NOT_FOUND"},
      {"owner demotes an admin",
       &owner,
       "PATCH",
       "/members/" + dan_id + "/role",
       {{"role", "MEMBER"}},
       ""},
      {"bad role",
       &owner,
       "PATCH",
       "/members/" + dan_id + "/role",
       {{"role", "OWNER"}},
       "INVALID_REQUEST_BODY"},
  };
  for (const auto& c : cases) {
    // A null body is sent as an empty string, and any other body as its JSON text.
    auto r = client.send(c.method, org_path(org, c.path), c.body.is_null() ? "" : c.body.dump(),
                         c.actor->access_token);
    // Every successful case in the table expects 200.
    if (c.code.empty()) {
      EXPECT_EQ(r.status, 200u) << c.what << ": " << r.body;
    } else {
      EXPECT_EQ(r.code(), c.code) << c.what << ": " << r.body;
    }
  }
}

// Bob, who is not a member of Acme, is refused on every Acme path, and Acme's members stay as they
// were. The owner likewise cannot see Bob's workspace, and a request with no token answers 401.
TEST_F(WorkspacesTest, AnotherPersonsWorkspaceStaysClosed) {
  auto org = paid_team(3);
  const auto cat_id = join(org, cat, "MEMBER");
  const auto theirs = create_workspace(client, bob, "Bob's Place");
  // Bob is no member of Acme: every Acme path answers as if it did not exist, and nothing moves.
  const std::pair<std::string, std::string> paths[] = {
      {"GET", ""},
      {"GET", "/billing"},
      {"GET", "/billing/payments"},
      {"POST", "/members"},
      {"PATCH", "/members/" + cat_id + "/role"},
      {"DELETE", "/members/" + cat_id},
      {"POST", "/billing/cancel"},
      {"POST", "/billing/portal"},
  };
  for (const auto& [method, path] : paths) {
    // Every non-GET carries the same invite-shaped body and GETs carry none, so the POST to
    // `/members` would be a real invite if it were allowed.
    auto r = client.send(method, org_path(org, path),
                         method == "GET" ? "" : R"({"email":"x@example.com","role":"ADMIN"})",
                         bob.access_token);
    // Either code passes. The check is that the request was refused, not which refusal came.
    EXPECT_TRUE(r.code() == "NOT_FOUND" || r.code() == "FORBIDDEN")
        << method << " " << path << ": " << r.body;
  }
  // Still the owner and Cat: none of Bob's writes took effect.
  EXPECT_EQ(client.get(org_path(org), owner.access_token).data()["members"].size(), 2u);
  // The wall runs both ways: Acme's owner cannot open Bob's workspace either.
  EXPECT_EQ(client.get(org_path(theirs), owner.access_token).code(), "NOT_FOUND");
  // No token at all is a 401.
  EXPECT_EQ(client.get(org_path(org)).status, 401u);
}

// Bad names (one character, only spaces, 256 characters) answer `INVALID_REQUEST`. An unknown or
// missing type answers `INVALID_REQUEST_BODY`, so the two kinds of error carry different codes.
TEST_F(WorkspacesTest, CreationRules) {
  struct Case {
    Json body;
    std::string code;
  };
  const Case cases[] = {
      {{{"name", "A"}, {"type", "TEAM"}}, "INVALID_REQUEST"},
      {{{"name", "  "}, {"type", "TEAM"}}, "INVALID_REQUEST"},
      {{{"name", std::string(256, 'n')}, {"type", "TEAM"}}, "INVALID_REQUEST"},
      {{{"name", "Okay"}, {"type", "GALAXY"}}, "INVALID_REQUEST_BODY"},
      {{{"name", "Okay"}}, "INVALID_REQUEST_BODY"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(client.post("/api/v1/organizations", c.body, owner.access_token).code(), c.code)
        << c.body;
  }
  // An INDIVIDUAL workspace on the one-seat "solo-monthly" plan refuses invites with
  // `INVALID_REQUEST` even after payment.
  auto personal = create_workspace(client, owner, "My workspace", "INDIVIDUAL");
  pay_for_plan(client, owner, personal, "solo-monthly", 1);
  EXPECT_EQ(client.post(org_path(personal, "/members"), {{"email", bob.email}}, owner.access_token)
                .code(),
            "INVALID_REQUEST");
}

}  // namespace
}  // namespace korvi::service::testing
