// The marketplace through the real service: browsing the official templates, who sees team and
// public templates, hiring a frozen version, publishing and managing listings, reports, and
// upgrading a hired bot field by field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

// A `string_view`, so each use wraps it in `std::string` before concatenating.
constexpr std::string_view kTemplates = "/api/v1/marketplace/templates";

// Uses the same declaration-order initialization as other fixtures. Ada's instruction "Plan the
// week." is the value the hiring test expects a hire to keep after the live bot changes. Zed sits
// in the stranger's workspace and is the foreign bot for cross-workspace checks.
class MarketplaceTest : public ::testing::Test {
 protected:
  ServiceProcess service{{"--demo", "--bot-pace-ms", "0"}};
  Client client{service.port()};
  Account owner = sign_up(client, "owner@example.com", "Olga Owner");
  Account bob = sign_up(client, "bob@example.com", "Bob Baker");
  Account stranger = sign_up(client, "stranger@example.com", "Sam Stranger");
  std::string org = paid_workspace(client, owner, "Acme", "TEAM", 5);
  std::string other_org = paid_workspace(client, stranger, "Elsewhere");
  std::string ada = create_bot(client, owner, org, "Ada", "Planner", "Plan the week.");
  std::string zed = create_bot(client, stranger, other_org, "Zed", "Sales", "Sell things.");
  std::string bob_member;

  // Only Bob is invited here; Cat joins inside the one test that needs her.
  void SetUp() override {
    auto invited = client.post(org_path(org, "/members"),
                               {{"email", bob.email}, {"role", "MEMBER"}}, owner.access_token);
    ASSERT_EQ(invited.status, 201u) << invited.body;
    // The invite id is kept because the role path uses it as Bob's member id.
    bob_member = invited.data().value("id", "");
    ASSERT_EQ(client
                  .post("/api/v1/organizations/invites/" + bob_member + "/accept", nullptr,
                        bob.access_token)
                  .status,
              200u);
  }

  // Joins the templates base, the id and an optional suffix, e.g. "official-sdr" plus "/install".
  static std::string path(const std::string& id, const std::string& rest = "") {
    return std::string(kTemplates) + "/" + id + rest;
  }
  // `acknowledged_public_instructions` is true because publishing without it is refused with
  // ACKNOWLEDGEMENT_REQUIRED.
  static Json publish_body(const std::string& bot, const std::string& visibility) {
    return {{"agent_id", bot},
            {"visibility", visibility},
            {"description", "Plans the week"},
            {"changelog", "First"},
            {"acknowledged_public_instructions", true}};
  }
  // `changes` is merged over the default body, so a case can alter one field, such as visibility
  // "SECRET", and keep the rest valid.
  Response publish(const std::string& bot, const std::string& visibility, const Account& who,
                   const Json& changes = Json::object()) {
    Json body = publish_body(bot, visibility);
    body.merge_patch(changes);
    return client.post(std::string(kTemplates), body, who.access_token);
  }
  // Returns the template's id, or an empty string when the answer carries none.
  std::string published(const std::string& bot, const std::string& visibility, const Account& who) {
    auto made = publish(bot, visibility, who);
    EXPECT_EQ(made.status, 201u) << made.body;
    return made.data().value("id", "");
  }
  Response install(const std::string& id, const std::string& into, const Account& who) {
    return client.post(path(id, "/install"), {{"org_id", into}}, who.access_token);
  }
  // Returns the `agent_id` of the newly made bot, not the template id.
  std::string hired(const std::string& id, const std::string& into, const Account& who) {
    auto made = install(id, into, who);
    EXPECT_EQ(made.status, 201u) << made.body;
    return made.data().value("agent_id", "");
  }
  // Finds a bot by scanning the workspace's bot list; gives a null JSON value when no bot has that
  // id.
  Json bot(const std::string& org_id, const std::string& id, const Account& who) {
    auto crew = client.get("/api/v1/agents?org_id=" + org_id, who.access_token).data();
    for (const auto& b : crew) {
      if (b["id"] == id) return b;
    }
    return nullptr;
  }
  // Counts the workspace's bots, so a failed hire can be shown to have added none.
  std::size_t crew_size(const std::string& org_id, const Account& who) {
    return client.get("/api/v1/agents?org_id=" + org_id, who.access_token).data().size();
  }
  // Keeps the listing order, so comparing with `Names` also checks sort order.
  std::vector<std::string> names(const std::string& query, const Account& who) {
    auto listed = client.get(std::string(kTemplates) + query, who.access_token);
    EXPECT_EQ(listed.status, 200u) << listed.body;
    std::vector<std::string> out;
    const auto data = listed.data();
    for (const auto& t : data["templates"]) out.push_back(t["name"]);
    return out;
  }
};

using Names = std::vector<std::string>;

TEST_F(MarketplaceTest, BrowsesOfficialTemplatesBySearchCategorySortAndLimit) {
  // `limit=2` caps the page, while `total` still counts all five official templates.
  auto all = client.get(std::string(kTemplates) + "?scope=official&limit=2", owner.access_token);
  ASSERT_EQ(all.status, 200u) << all.body;
  EXPECT_EQ(all.data()["templates"].size(), 2u);
  EXPECT_EQ(all.data()["total"], 5);
  const auto first = all.data()["templates"][0];
  EXPECT_EQ(first["source"], "OFFICIAL");
  EXPECT_EQ(first["publisher"], "Korvi");
  EXPECT_EQ(first["can_manage"], false);
  EXPECT_TRUE(first.contains("category"));

  EXPECT_EQ(names("?scope=official&q=SUPPORT", owner), Names{"Iris"});
  // The category filter takes the lowercase category key.
  EXPECT_EQ(names("?scope=official&category=research", owner), Names{"Rhea"});
  // LIKE wildcards in a search are plain characters.
  EXPECT_EQ(names("?scope=official&q=%25", owner), Names{});

  // Hires move a template up the popular order but not the newest order.
  hired("official-ops", org, owner);
  // One hire of `official-ops` puts Otto first in popular order; `limit=1` keeps just that first
  // entry.
  EXPECT_EQ(names("?scope=official&sort=popular&limit=1", owner), Names{"Otto"});

  auto read = client.get(path("official-sdr"), owner.access_token);
  ASSERT_EQ(read.status, 200u) << read.body;
  // The detail view carries the newest version's settings under `latest` and one entry per
  // published version.
  EXPECT_EQ(read.data()["latest"]["tools"], Json::array({"web_search"}));
  EXPECT_EQ(read.data()["latest"]["model"], "auto");
  EXPECT_EQ(read.data()["versions"].size(), 1u);

  auto categories = client.get("/api/v1/marketplace/categories", owner.access_token);
  ASSERT_EQ(categories.status, 200u);
  EXPECT_EQ(categories.data()[0]["key"], "sales");
  // The public list answers without a token and never shows team templates.
  EXPECT_EQ(client.get("/api/v1/public/marketplace/templates?scope=official").data()["total"], 5);
  EXPECT_EQ(client.get("/api/v1/public/marketplace/templates?scope=team").status, 400u);

  // Zero and non-numeric limits are refused alongside unknown scope and sort values, all as
  // VALIDATION_ERROR.
  for (const std::string bad : {"?scope=mine", "?sort=oldest", "?limit=0", "?limit=abc"}) {
    auto refused = client.get(std::string(kTemplates) + bad, owner.access_token);
    EXPECT_EQ(refused.status, 400u) << bad;
    EXPECT_EQ(refused.code(), "VALIDATION_ERROR") << bad;
  }
}

TEST_F(MarketplaceTest, TeamTemplatesStayInTheirWorkspaceAndPublicOnesReachEveryone) {
  const auto team = published(ada, "TEAM", owner);
  const auto everyone = published(zed, "PUBLIC", stranger);

  struct Case {
    const Account* who;
    std::string id;
    unsigned status;
  };
  // The stranger gets 404, not 403, for the team template, so its existence stays hidden. Bob and
  // the owner can read the stranger's public template from another workspace.
  for (const auto& [who, id, status] : std::vector<Case>{{&owner, team, 200},
                                                         {&bob, team, 200},
                                                         {&stranger, team, 404},
                                                         {&owner, everyone, 200},
                                                         {&bob, everyone, 200}}) {
    auto read = client.get(path(id), who->access_token);
    EXPECT_EQ(read.status, status) << who->email << " " << id;
    if (status == 404) {
      EXPECT_EQ(read.code(), "TEMPLATE_NOT_FOUND");
    }
  }

  EXPECT_EQ(names("?scope=team&org_id=" + org, bob), Names{"Ada"});
  // Community scope shows the public template to everyone, its own publisher included.
  EXPECT_EQ(names("?scope=community", owner), Names{"Zed"});
  EXPECT_EQ(names("?scope=community", stranger), Names{"Zed"});
  // A workspace's team list is not for outsiders, and team templates reach nobody's public list.
  EXPECT_EQ(client.get(std::string(kTemplates) + "?scope=team&org_id=" + org, stranger.access_token)
                .status,
            404u);
  // Six is five official templates plus the one public template; the team template is left out.
  EXPECT_EQ(client.get("/api/v1/public/marketplace/templates").data()["total"], 6);

  // Hiring a team template needs the template's own workspace as well as sight of it.
  EXPECT_EQ(install(team, other_org, stranger).code(), "TEMPLATE_NOT_FOUND");
  EXPECT_EQ(hired(everyone, org, owner).empty(), false);
}

// Publishing freezes Ada's fields at that moment, so the later instruction change must not reach
// the hire.
TEST_F(MarketplaceTest, HiringCopiesThePublishedVersionNotTheLiveBot) {
  const auto id = published(ada, "TEAM", owner);
  ASSERT_EQ(
      client.patch("/api/v1/agents/" + ada, {{"instruction", "Changed later."}}, owner.access_token)
          .status,
      200u);

  const auto copy = hired(id, org, bob);
  const auto made = bot(org, copy, bob);
  EXPECT_EQ(made["name"], "Ada");
  EXPECT_EQ(made["title"], "Planner");
  EXPECT_EQ(made["instruction"], "Plan the week.");
  // Bob's hire is counted on the template, while the owner published it.
  EXPECT_EQ(client.get(path(id), bob.access_token).data()["install_count"], 1);

  // Official templates are hired into any workspace the caller is a member of.
  const auto sdr = hired("official-sdr", other_org, stranger);
  // An official template needs no workspace of its own; the stranger hires it into `other_org`.
  EXPECT_EQ(bot(other_org, sdr, stranger)["title"], "Sales development rep");
}

TEST_F(MarketplaceTest, AFailedHireLeavesNoBot) {
  const auto id = published(ada, "TEAM", owner);
  // Hides the template directly in the database, with `?1` bound to the template id.
  edit_database(service, "UPDATE templates SET status = 'HIDDEN' WHERE id = ?1", id);
  // Counted after hiding, so the final comparison covers only the install attempts below.
  const auto before = crew_size(org, owner);

  auto hidden = install(id, org, owner);
  EXPECT_EQ(hidden.status, 409u);
  EXPECT_EQ(hidden.code(), "TEMPLATE_HIDDEN");
  // Taken down templates can still be read by whoever could see them.
  EXPECT_EQ(client.get(path(id), bob.access_token).data()["status"], "HIDDEN");
  EXPECT_EQ(install("no-such-template", org, owner).code(), "TEMPLATE_NOT_FOUND");
  // The owner is not a member of `other_org`, so hiring into it answers 404.
  EXPECT_EQ(install("official-sdr", other_org, owner).status, 404u);
  // A body without `org_id` is refused with 400.
  EXPECT_EQ(
      client.post(path("official-sdr", "/install"), Json::object(), owner.access_token).status,
      400u);
  EXPECT_EQ(crew_size(org, owner), before);

  // `create_workspace` makes a workspace without the paid setup, and hiring into it needs a plan.
  const auto unpaid = create_workspace(client, owner, "Unpaid");
  EXPECT_EQ(install("official-sdr", unpaid, owner).code(), "PLAN_REQUIRED");
}

TEST_F(MarketplaceTest, PublishingRefusesBadInputAndAnyoneButTheBotsOwners) {
  // `mine` lives in an INDIVIDUAL workspace, where a TEAM listing is refused but a PUBLIC one is
  // accepted.
  const auto personal = paid_workspace(client, owner, "Me", "INDIVIDUAL", 1);
  const auto mine = create_bot(client, owner, personal, "Solo");
  struct Case {
    std::string name;
    std::string bot;
    const Account* who;
    Json changes;
    unsigned status;
    std::string code;
  };
  // Every case publishes as TEAM through the loop below. A 100000-character description and a
  // 1001-character changelog are both over their limits, and Bob is refused because he is only a
  // member.
  const std::vector<Case> cases = {
      {"member", ada, &bob, Json::object(), 403, "FORBIDDEN"},
      {"other workspace's bot", zed, &owner, Json::object(), 404, "AGENT_NOT_FOUND"},
      {"no acknowledgement",
       ada,
       &owner,
       {{"acknowledged_public_instructions", false}},
       400,
       "ACKNOWLEDGEMENT_REQUIRED"},
      {"unknown visibility", ada, &owner, {{"visibility", "SECRET"}}, 400, "VALIDATION_ERROR"},
      {"huge description",
       ada,
       &owner,
       {{"description", std::string(100000, 'x')}},
       400,
       "VALIDATION_ERROR"},
      {"long changelog",
       ada,
       &owner,
       {{"changelog", std::string(1001, 'x')}},
       400,
       "VALIDATION_ERROR"},
      {"unknown category", ada, &owner, {{"category_id", "cat-nope"}}, 404, "CATEGORY_NOT_FOUND"},
      {"team in a personal workspace", mine, &owner, Json::object(), 400, "VALIDATION_ERROR"},
  };
  for (const auto& c : cases) {
    auto refused = publish(c.bot, "TEAM", *c.who, c.changes);
    EXPECT_EQ(refused.status, c.status) << c.name << ": " << refused.body;
    EXPECT_EQ(refused.code(), c.code) << c.name;
  }
  // None of the refused attempts left a listing behind.
  EXPECT_EQ(client.get("/api/v1/marketplace/mine?org_id=" + org, owner.access_token).data().size(),
            0u);

  // The category is sent by id, "cat-operations", and comes back as an object with key
  // "operations".
  auto made = publish(ada, "TEAM", owner, {{"category_id", "cat-operations"}});
  ASSERT_EQ(made.status, 201u) << made.body;
  EXPECT_EQ(made.data()["publisher"], "Olga Owner");
  EXPECT_EQ(made.data()["category"]["key"], "operations");
  EXPECT_EQ(made.data()["source_agent_id"], ada);
  EXPECT_EQ(made.data()["can_manage"], true);
  // Ada already has a listing, so a second one is refused even with another visibility.
  EXPECT_EQ(publish(ada, "PUBLIC", owner).code(), "ALREADY_PUBLISHED");
  EXPECT_EQ(publish(mine, "PUBLIC", owner).status, 201u);
}

TEST_F(MarketplaceTest, OnlyThePublisherOrTheWorkspacesManagersManageATemplate) {
  // Bob publishes while an admin, then goes back to being a member: as the publisher he still
  // manages his listing, while another member may not.
  const auto role_path = org_path(org, "/members/" + bob_member + "/role");
  // Bob is raised to ADMIN only long enough to make a bot and publish it, then put back to MEMBER.
  ASSERT_EQ(client.patch(role_path, {{"role", "ADMIN"}}, owner.access_token).status, 200u);
  const auto rex = create_bot(client, bob, org, "Rex", "Research");
  const auto id = published(rex, "TEAM", bob);
  ASSERT_EQ(client.patch(role_path, {{"role", "MEMBER"}}, owner.access_token).status, 200u);
  // Cat is signed up and invited inside this test only; the accept result is not checked.
  Account cat = sign_up(client, "cat@example.com", "Cat Cole");
  auto invited = client.post(org_path(org, "/members"), {{"email", cat.email}, {"role", "MEMBER"}},
                             owner.access_token);
  client.post("/api/v1/organizations/invites/" + invited.data().value("id", "") + "/accept",
              nullptr, cat.access_token);

  EXPECT_EQ(client.get(path(id), bob.access_token).data()["can_manage"], true);
  EXPECT_EQ(client.get(path(id), cat.access_token).data()["can_manage"], false);
  EXPECT_EQ(client.get(path(id), owner.access_token).data()["can_manage"], true);
  // The loop covers one account; each call is refused as NOT_TEMPLATE_MANAGER.
  for (const auto* who : {&cat}) {
    EXPECT_EQ(client.post(path(id, "/versions"), Json::object(), who->access_token).code(),
              "NOT_TEMPLATE_MANAGER");
    EXPECT_EQ(client.patch(path(id), {{"description", "x"}}, who->access_token).code(),
              "NOT_TEMPLATE_MANAGER");
    // DELETE goes through `send` with an empty body.
    EXPECT_EQ(client.send("DELETE", path(id), "", who->access_token).code(),
              "NOT_TEMPLATE_MANAGER");
  }
  // Official templates cannot be managed even by a workspace owner.
  EXPECT_EQ(client.patch(path("official-sdr"), {{"description", "x"}}, owner.access_token).code(),
            "NOT_TEMPLATE_MANAGER");

  // The description is trimmed before it is stored.
  auto listing =
      client.patch(path(id), {{"description", "  Reads papers  "}, {"category_id", "cat-research"}},
                   bob.access_token);
  ASSERT_EQ(listing.status, 200u) << listing.body;
  EXPECT_EQ(listing.data()["description"], "Reads papers");
  EXPECT_EQ(listing.data()["category"]["key"], "research");
  // An empty `category_id` clears the category, so the key is gone from the answer; the same patch
  // turns the listing PUBLIC.
  auto cleared =
      client.patch(path(id), {{"category_id", ""}, {"visibility", "PUBLIC"}}, bob.access_token);
  EXPECT_FALSE(cleared.data().contains("category"));
  EXPECT_EQ(cleared.data()["visibility"], "PUBLIC");
  // 501 characters is over the description limit on edit.
  EXPECT_EQ(
      client.patch(path(id), {{"description", std::string(501, 'x')}}, bob.access_token).code(),
      "VALIDATION_ERROR");

  // Deleting the listing leaves the bots hired from it working.
  const auto copy = hired(id, org, cat);
  ASSERT_EQ(client.send("DELETE", path(id), "", bob.access_token).status, 200u);
  EXPECT_EQ(client.get(path(id), owner.access_token).code(), "TEMPLATE_NOT_FOUND");
  EXPECT_EQ(bot(org, copy, cat)["name"], "Rex");
  // Once the listing is gone, the copy is no longer tied to a template and has nothing to upgrade
  // from.
  EXPECT_EQ(client.get("/api/v1/agents/" + copy + "/upgrade", cat.access_token).code(),
            "NOT_FROM_TEMPLATE");
}

TEST_F(MarketplaceTest, NewVersionsFreezeTheSourceBotAndNeedOneThatStillExists) {
  const auto id = published(ada, "TEAM", owner);
  ASSERT_EQ(client.patch("/api/v1/agents/" + ada, {{"name", "Ada Two"}}, owner.access_token).status,
            200u);
  // The new version snapshots the bot as it is now, so the rename to "Ada Two" appears.
  // `versions[0]` holds the newest version.
  auto next = client.post(path(id, "/versions"), {{"changelog", "Renamed"}}, owner.access_token);
  ASSERT_EQ(next.status, 201u) << next.body;
  EXPECT_EQ(next.data()["latest_version"], 2);
  EXPECT_EQ(next.data()["name"], "Ada Two");
  EXPECT_EQ(next.data()["versions"][0]["changelog"], "Renamed");

  // Version 1 keeps the name frozen when it was published.
  auto first = client.get(path(id, "/versions/1"), bob.access_token);
  ASSERT_EQ(first.status, 200u) << first.body;
  EXPECT_EQ(first.data()["name"], "Ada");
  // Out-of-range, zero, non-numeric and negative version numbers all give the same not-found code.
  for (const std::string missing : {"9", "0", "abc", "-1"}) {
    EXPECT_EQ(client.get(path(id, "/versions/" + missing), bob.access_token).code(),
              "TEMPLATE_VERSION_NOT_FOUND")
        << missing;
  }

  // With its source bot gone, a version needs another bot of the template's workspace.
  ASSERT_EQ(client.send("DELETE", "/api/v1/agents/" + ada, "", owner.access_token).status, 200u);
  // After the source bot is deleted, the template omits `source_agent_id` instead of pointing at
  // it.
  EXPECT_FALSE(client.get(path(id), owner.access_token).data().contains("source_agent_id"));
  EXPECT_EQ(client.post(path(id, "/versions"), Json::object(), owner.access_token).code(),
            "SOURCE_AGENT_MISSING");
  // Zed belongs to another workspace, so it cannot stand in as the source.
  EXPECT_EQ(client.post(path(id, "/versions"), {{"agent_id", zed}}, owner.access_token).code(),
            "AGENT_NOT_FOUND");
  const auto eve = create_bot(client, owner, org, "Eve", "Planner");
  // A bot named in `agent_id` supplies the version's fields and becomes the new source.
  auto from_eve = client.post(path(id, "/versions"), {{"agent_id", eve}}, owner.access_token);
  ASSERT_EQ(from_eve.status, 201u) << from_eve.body;
  EXPECT_EQ(from_eve.data()["name"], "Eve");
  EXPECT_EQ(from_eve.data()["source_agent_id"], eve);
}

TEST_F(MarketplaceTest, ReportsAreStoredOncePerPersonAndShownToThePublishers) {
  const auto id = published(ada, "TEAM", owner);
  // A report needs a reason from the accepted set; a missing or unknown reason is a validation
  // error.
  EXPECT_EQ(client.post(path(id, "/report"), Json::object(), bob.access_token).code(),
            "VALIDATION_ERROR");
  EXPECT_EQ(client.post(path(id, "/report"), {{"reason", "BORING"}}, bob.access_token).code(),
            "VALIDATION_ERROR");
  // The stranger cannot see the team template, so reporting it answers as not found.
  EXPECT_EQ(client.post(path(id, "/report"), {{"reason", "SPAM"}}, stranger.access_token).code(),
            "TEMPLATE_NOT_FOUND");
  EXPECT_EQ(
      client.post(path(id, "/report"), {{"reason", "BROKEN"}, {"note", "Loops"}}, bob.access_token)
          .status,
      201u);
  // A person reports a listing once; a second report with a different reason is still refused.
  EXPECT_EQ(client.post(path(id, "/report"), {{"reason", "SPAM"}}, bob.access_token).code(),
            "ALREADY_REPORTED");
  // Anyone able to see an official template may report it.
  EXPECT_EQ(
      client.post(path("official-sdr", "/report"), {{"reason", "OTHER"}}, stranger.access_token)
          .status,
      201u);

  auto mine = client.get("/api/v1/marketplace/mine?org_id=" + org, owner.access_token);
  ASSERT_EQ(mine.status, 200u) << mine.body;
  ASSERT_EQ(mine.data().size(), 1u);
  // Only Bob's report is on the workspace's own listing; the report on the official template does
  // not count here.
  EXPECT_EQ(mine.data()[0]["open_reports"], 1);
  // The stranger is not in `org`, so its publisher list answers 404.
  EXPECT_EQ(client.get("/api/v1/marketplace/mine?org_id=" + org, stranger.access_token).status,
            404u);
}

TEST_F(MarketplaceTest, UpgradesTakeOnlyTheChosenFields) {
  const auto id = published(ada, "TEAM", owner);
  const auto copy = hired(id, org, bob);
  const auto upgrade = "/api/v1/agents/" + copy + "/upgrade";
  // The copy is already at version 1, the latest, so there is nothing to take.
  EXPECT_EQ(client.post(upgrade, {{"version", 1}, {"fields", {"name"}}}, bob.access_token).code(),
            "NO_NEWER_VERSION");

  ASSERT_EQ(
      client
          .patch("/api/v1/agents/" + ada, {{"name", "Ada Two"}, {"instruction", "Plan the month."}},
                 owner.access_token)
          .status,
      200u);
  ASSERT_EQ(
      client.post(path(id, "/versions"), {{"changelog", "Monthly"}}, owner.access_token).status,
      201u);

  // A GET previews the upgrade: versions, changelog entries since the current one, and a changed
  // flag for each field.
  auto preview = client.get(upgrade, bob.access_token);
  ASSERT_EQ(preview.status, 200u) << preview.body;
  EXPECT_EQ(preview.data()["current_version"], 1);
  EXPECT_EQ(preview.data()["latest_version"], 2);
  EXPECT_EQ(preview.data()["changelog"].size(), 1u);
  Json changed = Json::object();
  const auto fields = preview.data()["fields"];
  // Turns the field list into a field-to-flag map; only name and instruction were edited before
  // version 2.
  for (const auto& f : fields) changed[f["field"].get<std::string>()] = f["changed"];
  EXPECT_EQ(changed, Json({{"name", true},
                           {"title", false},
                           {"instruction", true},
                           {"icon", false},
                           {"model", false}}));

  // An unknown field, an empty field list and a version that does not exist are each refused
  // before anything is applied.
  for (const auto& [body, code] : std::vector<std::pair<Json, std::string>>{
           {{{"version", 2}, {"fields", {"colour"}}}, "VALIDATION_ERROR"},
           {{{"version", 2}, {"fields", Json::array()}}, "VALIDATION_ERROR"},
           {{{"version", 7}, {"fields", {"name"}}}, "TEMPLATE_VERSION_NOT_FOUND"}}) {
    EXPECT_EQ(client.post(upgrade, body, bob.access_token).code(), code) << body.dump();
  }
  // Ada is the source bot, not a hire, so she has no template to upgrade from.
  EXPECT_EQ(client.get("/api/v1/agents/" + ada + "/upgrade", owner.access_token).code(),
            "NOT_FROM_TEMPLATE");
  // The stranger cannot see Bob's copy, so both preview and upgrade answer as not found.
  EXPECT_EQ(client.get(upgrade, stranger.access_token).code(), "AGENT_NOT_FOUND");
  EXPECT_EQ(
      client.post(upgrade, {{"version", 2}, {"fields", {"instruction"}}}, stranger.access_token)
          .code(),
      "AGENT_NOT_FOUND");

  // Only `instruction` is taken, so the name stays "Ada" even though version 2 renamed it. The
  // copy is still recorded as being at version 2.
  auto taken =
      client.post(upgrade, {{"version", 2}, {"fields", {"instruction"}}}, bob.access_token);
  ASSERT_EQ(taken.status, 200u) << taken.body;
  const auto after = bot(org, copy, bob);
  EXPECT_EQ(after["instruction"], "Plan the month.");
  EXPECT_EQ(after["name"], "Ada");
  EXPECT_EQ(client.get(upgrade, bob.access_token).data()["current_version"], 2);
}

}  // namespace
}  // namespace korvi::service::testing
