// Plans, checkout through the local payment page, and changes to a running plan.
#include <gtest/gtest.h>

#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

// Exercises workspace billing against a running service: the plan catalogue, checkout through the
// service's local payment page, seat and plan changes, cancel and resume, top-ups, and who may see
// or change what. The fixture signs up an owner and creates the TEAM workspace "Acme Robotics" in
// member order, so each test starts without a subscription. summary() reads the owner's billing
// summary, and invite() adds a member by email and returns the invite id, or "" when the answer
// has none. Paid steps follow a returned checkout_url or payment_link to the local page and post
// to its /pay or /cancel address. pay_for_plan is used where a test needs an active plan from the
// start. Amounts are in cents, and the team plan costs 4900 per seat each month.
class BillingTest : public ::testing::Test {
 protected:
  ServiceProcess service;
  Client client{service.port()};
  Account owner = sign_up(client, "owner@example.com", "Olga Owner");
  std::string org = create_workspace(client, owner, "Acme Robotics");

  // This always reads the owner's view; members' views are fetched directly in the tests.
  Json summary() { return client.get(org_path(org, "/billing"), owner.access_token).data(); }

  std::string invite(const Account& who) {
    auto r = client.post(org_path(org, "/members"), {{"email", who.email}}, owner.access_token);
    EXPECT_EQ(r.status, 201u) << r.body;
    // value returns "" when the answer has no id, as on a refusal.
    return r.data().value("id", "");
  }
};

TEST_F(BillingTest, CheckoutThroughTheLocalPageOpensTheWorkspace) {
  auto before = summary();
  // A new workspace has no subscription, and its owner may manage billing.
  EXPECT_EQ(before["subscription"], nullptr);
  EXPECT_EQ(before["organization_type"], "TEAM");
  EXPECT_EQ(before["can_manage"], true);

  // Starting checkout creates a PENDING subscription and flags the workspace as awaiting payment
  // before anything is paid.
  auto started = client.post(org_path(org, "/billing/checkout"),
                             {{"plan_id", "team-monthly"}, {"seats", 2}, {"country", "GB"}},
                             owner.access_token);
  ASSERT_EQ(started.status, 201u) << started.body;
  EXPECT_EQ(summary()["subscription"]["status"], "PENDING");
  EXPECT_EQ(client.get("/api/v1/organizations", owner.access_token).data()[0]["pending_payment"],
            true);

  const auto page_path = path_of(started.data()["checkout_url"].get<std::string>());
  auto page = client.get(page_path);
  ASSERT_EQ(page.status, 200u);
  EXPECT_NE(page.body.find("Acme Robotics"), std::string::npos);
  // $98 is 2 seats × $49, which is the 9800 cents checked among the payments below.
  EXPECT_NE(page.body.find("$98"), std::string::npos);
  auto paid = client.send("POST", page_path + "/pay", "", "", "application/x-www-form-urlencoded");
  ASSERT_EQ(paid.status, 200u);
  EXPECT_NE(paid.body.find("korvi://billing?status=succeeded"), std::string::npos);
  // Paying twice does nothing more.
  EXPECT_EQ(client.send("POST", page_path + "/pay", "", "", "text/plain").status, 404u);

  auto after = summary();
  EXPECT_EQ(after["subscription"]["status"], "ACTIVE");
  EXPECT_EQ(after["subscription"]["seats"], 2);
  EXPECT_EQ(after["subscription"]["country"], "GB");
  EXPECT_EQ(after["subscription"]["plan_name"], "Team");
  // Two seats with only the owner inside give 1 used and 1 free.
  EXPECT_EQ(after["seats_used"], 1);
  EXPECT_EQ(after["seats_free"], 1);
  EXPECT_FALSE(after["subscription"]["current_period_end"].is_null());
  EXPECT_EQ(client.get("/api/v1/organizations", owner.access_token).data()[0]["pending_payment"],
            false);
  // limit=24 is a plain whole number, which the paging checks accept.
  auto payments = client.get(org_path(org, "/billing/payments?limit=24"), owner.access_token)
                      .data()["payments"];
  ASSERT_EQ(payments.size(), 1u);
  EXPECT_EQ(payments[0]["amount"], 9800);
  EXPECT_EQ(payments[0]["status"], "succeeded");
  // The invoice link is a local page that is fetched without a token.
  EXPECT_EQ(client.get(path_of(payments[0]["invoice_url"].get<std::string>())).status, 200u);

  // A second checkout on an active subscription is refused.
  EXPECT_EQ(client
                .post(org_path(org, "/billing/checkout"),
                      {{"plan_id", "team-monthly"}, {"seats", 2}}, owner.access_token)
                .code(),
            "ALREADY_SUBSCRIBED");
}

TEST_F(BillingTest, CancelledCheckoutLeavesItUnpaid) {
  auto started = client.post(org_path(org, "/billing/checkout"),
                             {{"plan_id", "team-monthly"}, {"seats", 2}}, owner.access_token);
  const auto page_path = path_of(started.data()["checkout_url"].get<std::string>());
  // Cancelling on the page leaves the subscription PENDING, and the checkout can no longer be paid
  // afterwards.
  auto cancelled = client.send("POST", page_path + "/cancel", "", "", "text/plain");
  EXPECT_NE(cancelled.body.find("korvi://billing?status=cancelled"), std::string::npos);
  EXPECT_EQ(summary()["subscription"]["status"], "PENDING");
  EXPECT_EQ(client.send("POST", page_path + "/pay", "", "", "text/plain").status, 404u);
}

TEST_F(BillingTest, CheckoutRefusals) {
  // A personal workspace, used to test the one-seat rule and which plans each kind of workspace
  // may take.
  auto personal = create_workspace(client, owner, "Mine", "INDIVIDUAL");
  struct Case {
    std::string org;
    Json body;
    std::string code;
  };
  // Solo plans are refused for TEAM workspaces and team plans for INDIVIDUAL ones. A text seat
  // count or a country name in full fails body parsing.
  const Case cases[] = {
      {org, {{"plan_id", "solo-monthly"}, {"seats", 2}}, "PLAN_NOT_FOR_ORGANIZATION"},
      {org, {{"plan_id", "no-such-plan"}, {"seats", 2}}, "PLAN_NOT_FOR_SALE"},
      {org, {{"plan_id", "team-monthly"}, {"seats", 0}}, "INVALID_SEATS"},
      {org, {{"plan_id", "team-monthly"}, {"seats", "two"}}, "INVALID_REQUEST_BODY"},
      {org, {{"plan_id", "team-monthly"}, {"country", "Britain"}}, "INVALID_REQUEST_BODY"},
      {personal, {{"plan_id", "solo-monthly"}, {"seats", 3}}, "INDIVIDUAL_ONE_SEAT"},
      {personal, {{"plan_id", "team-monthly"}, {"seats", 1}}, "PLAN_NOT_FOR_ORGANIZATION"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(client.post(org_path(c.org, "/billing/checkout"), c.body, owner.access_token).code(),
              c.code)
        << c.body;
  }
  // Without a subscription, these routes answer NO_SUBSCRIPTION; the same seats body is sent to
  // all three.
  for (const char* path : {"/billing/seats", "/billing/cancel", "/billing/resume"}) {
    EXPECT_EQ(client.post(org_path(org, path), {{"seats", 3}}, owner.access_token).code(),
              "NO_SUBSCRIPTION")
        << path;
  }
}

TEST_F(BillingTest, SeatAndPlanChangesCancelAndResume) {
  pay_for_plan(client, owner, org, "team-monthly", 2);

  // Preview of a change from 2 to 4 seats: the next bill is 4 × 4900 = 19600. The charge now must
  // be above 0 and at most 2 × 4900 = 9800, a full month for the two added seats.
  auto more =
      client.post(org_path(org, "/billing/seats/preview"), {{"seats", 4}}, owner.access_token)
          .data();
  EXPECT_EQ(more["effective"], "now");
  EXPECT_EQ(more["next_bill_amount"], 4 * 4900);
  EXPECT_GT(more["charge_now"].get<int>(), 0);
  EXPECT_LE(more["charge_now"].get<int>(), 2 * 4900);

  auto order =
      client.post(org_path(org, "/billing/seats"), {{"seats", 4}}, owner.access_token).data();
  // An increase waits as a PENDING order until it is paid, and it blocks any further seat change
  // in the meantime.
  EXPECT_EQ(order["order"]["status"], "PENDING");
  EXPECT_EQ(summary()["pending_order"]["to_seats"], 4);
  EXPECT_EQ(client.post(org_path(org, "/billing/seats"), {{"seats", 5}}, owner.access_token).code(),
            "CHANGE_PENDING");
  client.send("POST", path_of(order["payment_link"].get<std::string>()) + "/pay", "", "",
              "text/plain");
  auto after = summary();
  EXPECT_EQ(after["pending_order"], nullptr);
  EXPECT_EQ(after["subscription"]["seats"], 4);

  // A decrease charges nothing now: it is SCHEDULED and shown as scheduled_seats.
  auto fewer =
      client.post(org_path(org, "/billing/seats"), {{"seats", 3}}, owner.access_token).data();
  EXPECT_EQ(fewer["order"]["status"], "SCHEDULED");
  EXPECT_EQ(summary()["subscription"]["scheduled_seats"], 3);
  // While 3 seats are scheduled, asking for 4 (the current count) is refused as INVALID_SEATS.
  EXPECT_EQ(client.post(org_path(org, "/billing/seats"), {{"seats", 4}}, owner.access_token).code(),
            "INVALID_SEATS");

  EXPECT_EQ(client
                .post(org_path(org, "/billing/plan/preview"), {{"plan_id", "team-monthly"}},
                      owner.access_token)
                .code(),
            "SAME_PLAN");
  // Moving up to business takes effect now and needs payment; moving back to team is scheduled for
  // the next billing date.
  auto upgrade = client
                     .post(org_path(org, "/billing/plan"), {{"plan_id", "business-monthly"}},
                           owner.access_token)
                     .data();
  EXPECT_EQ(upgrade["effective"], "now");
  client.send("POST", path_of(upgrade["payment_link"].get<std::string>()) + "/pay", "", "",
              "text/plain");
  EXPECT_EQ(summary()["subscription"]["plan_id"], "business-monthly");
  auto downgrade =
      client.post(org_path(org, "/billing/plan"), {{"plan_id", "team-monthly"}}, owner.access_token)
          .data();
  EXPECT_EQ(downgrade["effective"], "next_billing_date");
  EXPECT_EQ(summary()["subscription"]["scheduled_plan_name"], "Team");

  ASSERT_EQ(client.post(org_path(org, "/billing/cancel"), nullptr, owner.access_token).status,
            200u);
  EXPECT_EQ(summary()["subscription"]["cancel_at_period_end"], true);
  ASSERT_EQ(client.post(org_path(org, "/billing/resume"), nullptr, owner.access_token).status,
            200u);
  EXPECT_EQ(summary()["subscription"]["cancel_at_period_end"], false);

  auto portal = client.post(org_path(org, "/billing/portal"), nullptr, owner.access_token).data();
  auto portal_page = client.get(path_of(portal["url"].get<std::string>()));
  EXPECT_EQ(portal_page.status, 200u);
  EXPECT_NE(portal_page.body.find("Business"), std::string::npos);
  // Three payments: the first checkout, the seat increase and the upgrade. The seat decrease and
  // the downgrade charged nothing.
  EXPECT_EQ(client.get(org_path(org, "/billing/payments"), owner.access_token).data()["total"], 3);
}

TEST_F(BillingTest, PlanChangesChargeTheExactDifferenceInCents) {
  pay_for_plan(client, owner, org, "business-yearly", 2);
  // 9900 · 365 / 30 − 99000 = 21450 per seat, for the whole year still to run.
  const auto preview = client
                           .post(org_path(org, "/billing/plan/preview"),
                                 {{"plan_id", "business-monthly"}}, owner.access_token)
                           .data();
  EXPECT_EQ(preview["effective"], "now");
  // For 2 seats this is 2 × 21450 = 42900 now, and then 2 × 9900 = 19800 on each monthly bill.
  EXPECT_EQ(preview["charge_now"], 2 * 21450);
  EXPECT_EQ(preview["next_bill_amount"], 2 * 9900);
  const auto changed = client
                           .post(org_path(org, "/billing/plan"), {{"plan_id", "business-monthly"}},
                                 owner.access_token)
                           .data();
  client.send("POST", path_of(changed["payment_link"].get<std::string>()) + "/pay", "", "",
              "text/plain");
  auto payments = client.get(org_path(org, "/billing/payments"), owner.access_token).data();
  // Index 0 is the newest payment, the 42900 plan change, rather than the yearly purchase.
  EXPECT_EQ(payments["payments"][0]["amount"], 2 * 21450);
}

// Three seats are paid, and the owner plus Bob's invite use 2 of them. A scheduled drop to 2 seats
// then leaves no room.
TEST_F(BillingTest, AScheduledSeatDecreaseHoldsInvitesToTheSmallerCount) {
  pay_for_plan(client, owner, org, "team-monthly", 3);
  auto bob = sign_up(client, "bob@example.com", "Bob");
  auto cat = sign_up(client, "cat@example.com", "Cat");
  invite(bob);
  ASSERT_EQ(client.post(org_path(org, "/billing/seats"), {{"seats", 2}}, owner.access_token).status,
            200u);
  // Three seats are paid until the renewal, but only two remain after it: both are taken.
  EXPECT_EQ(summary()["seats_free"], 0);
  EXPECT_EQ(
      client.post(org_path(org, "/members"), {{"email", cat.email}}, owner.access_token).code(),
      "NO_FREE_SEAT");
}

TEST_F(BillingTest, AnOverfullWorkspaceRefusesToBeJoined) {
  pay_for_plan(client, owner, org, "team-monthly", 3);
  auto bob = sign_up(client, "bob@example.com", "Bob");
  auto cat = sign_up(client, "cat@example.com", "Cat");
  const auto bobs = invite(bob);
  const auto cats = invite(cat);
  // A decrease to two seats under three people, as invites checked only the current seats left.
  edit_database(service, "UPDATE subscriptions SET scheduled_seats = 2 WHERE org_id = ?1", org);
  // Three people (the owner and two invites) face 2 scheduled seats, so accepting is refused.
  EXPECT_EQ(
      client.post("/api/v1/organizations/invites/" + cats + "/accept", nullptr, cat.access_token)
          .code(),
      "NO_FREE_SEAT");
  // Cancelling one invite makes room for the other.
  ASSERT_EQ(client.del(org_path(org, "/members/" + cats), owner.access_token).status, 200u);
  // With Cat's invite deleted, the owner and Bob fit into the 2 scheduled seats.
  EXPECT_EQ(
      client.post("/api/v1/organizations/invites/" + bobs + "/accept", nullptr, bob.access_token)
          .status,
      200u);
}

// Unknown pack ids are refused. A bought pack appears in the list once its checkout page has been
// paid.
TEST_F(BillingTest, TopUpsAndMemberVisibility) {
  pay_for_plan(client, owner, org, "team-monthly", 3);
  EXPECT_EQ(
      client.post(org_path(org, "/billing/top-ups"), {{"pack_id", "nope"}}, owner.access_token)
          .code(),
      "UNKNOWN_TOP_UP_PACK");
  auto bought = client.post(org_path(org, "/billing/top-ups"), {{"pack_id", "top-up-25"}},
                            owner.access_token);
  ASSERT_EQ(bought.status, 201u);
  client.send("POST", path_of(bought.data()["checkout_url"].get<std::string>()) + "/pay", "", "",
              "text/plain");
  auto list = client.get(org_path(org, "/billing/top-ups"), owner.access_token).data();
  ASSERT_EQ(list["top_ups"].size(), 1u);
  EXPECT_EQ(list["top_ups"][0]["credit_percent"], 25);
  EXPECT_FALSE(list["packs"].empty());

  // A plain member sees the summary without managing it, and no payments.
  auto bob = sign_up(client, "bob@example.com", "Bob");
  auto invited =
      client.post(org_path(org, "/members"), {{"email", bob.email}}, owner.access_token).data();
  client.post("/api/v1/organizations/invites/" + invited["id"].get<std::string>() + "/accept",
              nullptr, bob.access_token);
  auto theirs = client.get(org_path(org, "/billing"), bob.access_token).data();
  EXPECT_EQ(theirs["can_manage"], false);
  // seats_used counts the owner and Bob, giving 2.
  EXPECT_EQ(theirs["seats_used"], 2);
  EXPECT_EQ(client.get(org_path(org, "/billing/payments"), bob.access_token).code(), "FORBIDDEN");
  EXPECT_EQ(client.post(org_path(org, "/billing/cancel"), nullptr, bob.access_token).code(),
            "FORBIDDEN");
}

// Without a query, the catalogue defaults to the US and lists 6 plans. The filters narrow this to
// 2 yearly team plans for India, each carrying a price amount.
TEST_F(BillingTest, PlanCatalogueFilters) {
  auto all = client.get("/api/v1/plans").data();
  EXPECT_EQ(all["country"], "US");
  EXPECT_EQ(all["plans"].size(), 6u);
  auto yearly_team =
      client.get("/api/v1/plans?country=IN&billing_cycle=YEARLY&user_type=TEAM").data();
  EXPECT_EQ(yearly_team["country"], "IN");
  ASSERT_EQ(yearly_team["plans"].size(), 2u);
  for (const auto& p : yearly_team["plans"]) {
    EXPECT_EQ(p["billing_cycle"], "YEARLY");
    EXPECT_TRUE(p.contains("price") && p["price"].contains("amount"));
  }
}

// Each case must be refused with its code and leave nothing changed. This is checked at the end
// against snapshots of the summary, the members and the payments.
TEST_F(BillingTest, BadInputAndOutsidersChangeNothing) {
  pay_for_plan(client, owner, org, "team-monthly", 3);
  auto bob = sign_up(client, "bob@example.com", "Bob");
  auto stranger = sign_up(client, "cat@example.com", "Cat");
  auto invited =
      client.post(org_path(org, "/members"), {{"email", bob.email}}, owner.access_token).data();
  client.post("/api/v1/organizations/invites/" + invited["id"].get<std::string>() + "/accept",
              nullptr, bob.access_token);
  const auto before = summary();
  const auto members_before = client.get(org_path(org), owner.access_token).data()["members"];
  ASSERT_EQ(before["seats_used"], 2);

  struct Case {
    const char* what;
    const Account* who;
    std::string path;
    Json body;
    std::string code;
  };
  // Members get FORBIDDEN, while people outside the workspace get NOT_FOUND. 1e30 is not an
  // integer, so it fails body parsing, whereas 1000000 parses and then fails the seat check. One
  // seat is fewer than the 2 in use.
  const Case cases[] = {
      {"no seats", &owner, "/billing/seats", {{"seats", 0}}, "INVALID_SEATS"},
      {"negative seats", &owner, "/billing/seats/preview", {{"seats", -2}}, "INVALID_SEATS"},
      {"huge seats", &owner, "/billing/seats", {{"seats", 1000000}}, "INVALID_SEATS"},
      {"beyond any integer", &owner, "/billing/seats", {{"seats", 1e30}}, "INVALID_REQUEST_BODY"},
      {"fewer than in use", &owner, "/billing/seats", {{"seats", 1}}, "SEATS_IN_USE"},
      {"seats as text", &owner, "/billing/seats", {{"seats", "4"}}, "INVALID_REQUEST_BODY"},
      {"unknown plan", &owner, "/billing/plan/preview", {{"plan_id", "gold"}}, "PLAN_NOT_FOR_SALE"},
      {"personal plan",
       &owner,
       "/billing/plan",
       {{"plan_id", "solo-monthly"}},
       "PLAN_NOT_FOR_ORGANIZATION"},
      {"same plan", &owner, "/billing/plan", {{"plan_id", "team-monthly"}}, "SAME_PLAN"},
      {"member buys seats", &bob, "/billing/seats", {{"seats", 4}}, "FORBIDDEN"},
      {"member previews", &bob, "/billing/seats/preview", {{"seats", 4}}, "FORBIDDEN"},
      {"member changes plan",
       &bob,
       "/billing/plan",
       {{"plan_id", "business-monthly"}},
       "FORBIDDEN"},
      {"member cancels", &bob, "/billing/cancel", nullptr, "FORBIDDEN"},
      {"member opens the portal", &bob, "/billing/portal", nullptr, "FORBIDDEN"},
      {"member invites", &bob, "/members", {{"email", "dan@example.com"}}, "FORBIDDEN"},
      {"stranger buys seats", &stranger, "/billing/seats", {{"seats", 4}}, "NOT_FOUND"},
      {"stranger cancels", &stranger, "/billing/cancel", nullptr, "NOT_FOUND"},
      {"stranger checks out",
       &stranger,
       "/billing/checkout",
       {{"plan_id", "team-monthly"}},
       "NOT_FOUND"},
      {"stranger invites", &stranger, "/members", {{"email", "dan@example.com"}}, "NOT_FOUND"},
      {"invite without at sign",
       &owner,
       "/members",
       {{"email", "dan.example.com"}},
       "INVALID_REQUEST_BODY"},
      {"invite without domain", &owner, "/members", {{"email", "dan@"}}, "INVALID_REQUEST_BODY"},
      {"invite of nothing", &owner, "/members", {{"email", "  "}}, "INVALID_REQUEST_BODY"},
  };
  for (const auto& c : cases) {
    auto r = client.post(org_path(org, c.path), c.body, c.who->access_token);
    EXPECT_EQ(r.code(), c.code) << c.what << ": " << r.body;
  }
  EXPECT_EQ(client.get(org_path(org, "/billing/payments"), bob.access_token).code(), "FORBIDDEN");
  EXPECT_EQ(client.get(org_path(org, "/billing"), stranger.access_token).code(), "NOT_FOUND");
  // Paging numbers are whole numbers written as such, as the other lists take them.
  for (const char* query : {"limit=1e309", "limit=1.5", "limit=0x10", "limit=5abc", "offset=2%20",
                            "offset=-1", "limit=101"}) {
    const auto r =
        client.get(org_path(org, std::string("/billing/payments?") + query), owner.access_token);
    EXPECT_EQ(r.status, 400u) << query;
    EXPECT_EQ(r.code(), "INVALID_REQUEST") << query;
  }

  // The summary and members match the snapshots, and the payment total is still the single first
  // payment.
  EXPECT_EQ(summary(), before);
  EXPECT_EQ(client.get(org_path(org), owner.access_token).data()["members"], members_before);
  EXPECT_EQ(client.get(org_path(org, "/billing/payments"), owner.access_token).data()["total"], 1);
}

// The owner takes the only seat, so an invite needs a second seat to be bought first.
TEST_F(BillingTest, FullWorkspaceRefusesInvitesUntilASeatIsBought) {
  pay_for_plan(client, owner, org, "team-monthly", 1);
  auto bob = sign_up(client, "bob@example.com", "Bob");
  EXPECT_EQ(
      client.post(org_path(org, "/members"), {{"email", bob.email}}, owner.access_token).code(),
      "NO_FREE_SEAT");
  EXPECT_EQ(summary()["seats_free"], 0);
  auto order =
      client.post(org_path(org, "/billing/seats"), {{"seats", 2}}, owner.access_token).data();
  client.send("POST", path_of(order["payment_link"].get<std::string>()) + "/pay", "", "",
              "text/plain");
  EXPECT_EQ(
      client.post(org_path(org, "/members"), {{"email", bob.email}}, owner.access_token).status,
      201u);
  // The pending invite holds the new seat, so none is free.
  EXPECT_EQ(summary()["seats_free"], 0);
}

}  // namespace
}  // namespace korvi::service::testing
