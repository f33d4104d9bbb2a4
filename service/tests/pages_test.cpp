// Pages through the real service: versions checked with every save, the history, who may reach a
// page, live change events, bad input, and the practice bot writing pages during its turns.
#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

#include "support/chat_socket.hpp"
#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

// Exercises pages end to end against a running service. Each save must quote the page's current
// version, a stale or malformed version is refused without touching the stored text, and every
// saved text stays in the revision history. The fixture gives an owner a paid team workspace with
// one bot, and adds a stranger with no access. Its helpers create pages for that bot, save with a
// given version and read a page as the owner. save_with takes the client as an argument so
// concurrent threads can each save through their own connection. Other tests watch page_changed
// frames on a subscribed socket, check body and size limits, and follow the practice bot as it
// creates and ticks pages during turns.
class PagesTest : public ::testing::Test {
 protected:
  ServiceProcess service{{"--bot-pace-ms", "0"}};
  Client client{service.port()};
  Account owner = sign_up(client, "owner@example.com", "Olga Owner");
  Account stranger = sign_up(client, "stranger@example.com", "Sam Stranger");
  // paid is a member function called during member initialisation; it works because client is
  // declared, and so initialised, earlier.
  std::string org = paid(owner, "Acme");
  std::string bot = create_bot(client, owner, org, "Ada", "Planner");

  // Creates a workspace for `who` and pays for team-monthly with 3 seats, returning the new
  // workspace id.
  std::string paid(const Account& who, const std::string& name) {
    auto id = create_workspace(client, who, name);
    pay_for_plan(client, who, id, "team-monthly", 3);
    return id;
  }
  static std::string path(const std::string& page) { return "/api/v1/pages/" + page; }
  Json make(const std::string& title, const std::string& content) {
    auto made =
        client.post("/api/v1/pages", {{"agent_id", bot}, {"title", title}, {"content", content}},
                    owner.access_token);
    EXPECT_EQ(made.status, 201u) << made.body;
    return made.data();
  }
  // Every save sends the title "Plan", so tests that check the title rely on pages already titled
  // "Plan".
  Response save(const std::string& page, const Json& version, const std::string& content,
                const Account& who) {
    return save_with(client, page, version, content, who);
  }
  // Static, with the client passed in, so each writer thread in the race test can use a Client of
  // its own.
  static Response save_with(Client& through, const std::string& page, const Json& version,
                            const std::string& content, const Account& who) {
    return through.patch(path(page),
                         {{"version", version}, {"title", "Plan"}, {"content", content}},
                         who.access_token);
  }
  Json read(const std::string& page) { return client.get(path(page), owner.access_token).data(); }
};

TEST_F(PagesTest, SavesOnTheCurrentVersionRefusesStaleOnesAndKeepsEveryText) {
  auto page = make("Plan", "- [ ] one");
  const std::string id = page["id"];
  // A new page starts at version 1, and its snippet is the text with the checkbox markup removed.
  EXPECT_EQ(page["version"], 1);
  EXPECT_EQ(page["updated_by"], owner.user_id);
  EXPECT_EQ(page["snippet"], "one");

  // Two writers both read version 1: the first save wins, the second is told, not merged.
  auto mine = save(id, 1, "- [x] one", owner);
  ASSERT_EQ(mine.status, 200u) << mine.body;
  EXPECT_EQ(mine.data()["version"], 2);
  // This save still quotes version 1 after the page reached 2, so it gets 409 PAGE_CONFLICT and
  // the first writer's text stays.
  auto theirs = save(id, 1, "- [ ] one\n- [ ] two", owner);
  EXPECT_EQ(theirs.status, 409u);
  EXPECT_EQ(theirs.code(), "PAGE_CONFLICT");
  EXPECT_EQ(read(id)["content"], "- [x] one");

  // The loser chooses to save theirs over it, on the version it now reads.
  auto over = save(id, 2, "- [ ] one\n- [ ] two", owner);
  ASSERT_EQ(over.status, 200u) << over.body;
  // The history is newest first, one entry per version: 3, 2, 1.
  auto history = client.get(path(id) + "/revisions", owner.access_token).data();
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[0]["version"], 3);
  EXPECT_EQ(history[0]["content"], "- [ ] one\n- [ ] two");
  EXPECT_EQ(history[1]["content"], "- [x] one");
  EXPECT_EQ(history[2]["content"], "- [ ] one");
}

TEST_F(PagesTest, SimultaneousSavesOnOneVersionLetExactlyOneWin) {
  auto page = make("Plan", "start");
  const std::string id = page["id"];
  // Each round both threads save on version `round`. Exactly one must get 200 and the other 409,
  // so the version rises by one per round and ends at 1 + 5 = 6.
  for (int round = 1; round <= 5; ++round) {
    std::array<unsigned, 2> statuses{};
    std::vector<std::thread> writers;
    for (std::size_t w = 0; w < statuses.size(); ++w) {
      // `w` is captured by value so each thread writes only its own slot of statuses; the other
      // captures are shared by reference.
      writers.emplace_back([&, w] {
        Client own(service.port());
        statuses.at(w) = save_with(own, id, round, "writer " + std::to_string(w), owner).status;
      });
    }
    // Both threads are joined before statuses is read.
    for (auto& t : writers) t.join();
    EXPECT_EQ((statuses[0] == 200u) + (statuses[1] == 200u), 1) << "round " << round;
    EXPECT_TRUE(statuses[0] == 409u || statuses[1] == 409u) << "round " << round;
  }
  EXPECT_EQ(read(id)["version"], 6);
}

TEST_F(PagesTest, VersionsFromTheFutureOrAnotherPageOrNotNumbersChangeNothing) {
  const std::string id = make("Plan", "kept")["id"];
  // The other page is saved twice, reaching version 3, so a version that is current there is still
  // one this page has not reached.
  const std::string other = make("Other", "x")["id"];
  ASSERT_EQ(save(other, 1, "y", owner).status, 200u);
  ASSERT_EQ(save(other, 2, "z", owner).status, 200u);

  // Versions 9 and 3 are well-formed numbers that do not match and give PAGE_CONFLICT. Text, a
  // fraction, zero, a negative number and null are rejected as bad bodies.
  const struct {
    const char* what;
    Json version;
    std::string code;
  } cases[] = {
      {"from the future", 9, "PAGE_CONFLICT"},
      {"the other page's version", 3, "PAGE_CONFLICT"},
      {"text", "1", "INVALID_REQUEST_BODY"},
      {"fraction", 1.5, "INVALID_REQUEST_BODY"},
      {"zero", 0, "INVALID_REQUEST_BODY"},
      {"negative", -1, "INVALID_REQUEST_BODY"},
      {"missing", nullptr, "INVALID_REQUEST_BODY"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(save(id, c.version, "changed", owner).code(), c.code) << c.what;
  }
  // After all the refused saves the page is unchanged: version 1, content "kept".
  auto page = read(id);
  EXPECT_EQ(page["content"], "kept");
  EXPECT_EQ(page["version"], 1);
}

TEST_F(PagesTest, AnotherWorkspacesPagesAreNotThere) {
  const std::string id = make("Plan", "secret")["id"];
  // The stranger gets a paid workspace of their own, so being a member of some workspace is not
  // enough to reach these pages.
  const std::string elsewhere = paid(stranger, "Elsewhere");
  // Page routes answer PAGE_NOT_FOUND to the stranger, the workspace list answers NOT_FOUND, and
  // creating a page for the bot answers AGENT_NOT_FOUND.
  EXPECT_EQ(client.get(path(id), stranger.access_token).code(), "PAGE_NOT_FOUND");
  EXPECT_EQ(client.get(path(id) + "/revisions", stranger.access_token).code(), "PAGE_NOT_FOUND");
  EXPECT_EQ(save(id, 1, "mine now", stranger).code(), "PAGE_NOT_FOUND");
  EXPECT_EQ(client.del(path(id), stranger.access_token).code(), "PAGE_NOT_FOUND");
  EXPECT_EQ(client.get("/api/v1/pages?org_id=" + org, stranger.access_token).code(), "NOT_FOUND");
  EXPECT_EQ(client.post("/api/v1/pages", {{"agent_id", bot}}, stranger.access_token).code(),
            "AGENT_NOT_FOUND");
  // Their own workspace lists none of Acme's pages.
  EXPECT_EQ(client.get("/api/v1/pages?org_id=" + elsewhere, stranger.access_token).data(),
            Json::array());
  EXPECT_EQ(read(id)["content"], "secret");
}

TEST_F(PagesTest, ChangesGoOutLiveAndADeletedPageIsGoneForEveryone) {
  ChatSocket socket(service.port());
  socket.send({{"action", "subscribe"}, {"org_id", org}}, owner.access_token);
  socket.expect("subscribed");

  // A new page named "Untitled page" with nothing in it, as the interface makes them.
  auto made = client.post("/api/v1/pages", {{"agent_id", bot}}, owner.access_token);
  ASSERT_EQ(made.status, 201u) << made.body;
  const std::string id = made.data()["id"];
  EXPECT_EQ(made.data()["title"], "Untitled page");
  // The subscribed socket gets page_changed with change "created", naming the workspace and the
  // bot.
  auto created = socket.expect("page_changed");
  EXPECT_EQ(created["change"], "created");
  EXPECT_EQ(created["org_id"], org);
  EXPECT_EQ(created["agent_id"], bot);

  ASSERT_EQ(save(id, 1, "# Plan\n\n- [ ] First step", owner).status, 200u);
  auto updated = socket.expect("page_changed");
  EXPECT_EQ(updated["change"], "updated");
  EXPECT_EQ(updated["page_id"], id);
  // The "updated" frame carries the whole saved page, so a listener sees version 2 and the new
  // content without a read.
  EXPECT_EQ(updated["page"]["version"], 2);
  EXPECT_EQ(updated["page"]["content"], "# Plan\n\n- [ ] First step");

  // The list filtered by workspace and bot carries a snippet but no content; the heading and
  // checkbox markup are dropped, leaving "First step".
  auto listed = client.get("/api/v1/pages?org_id=" + org + "&agent_id=" + bot, owner.access_token);
  ASSERT_EQ(listed.data().size(), 1u);
  EXPECT_EQ(listed.data()[0]["snippet"], "First step");
  EXPECT_FALSE(listed.data()[0].contains("content"));

  // Deleted while someone has it open: their next read and save both say it is gone.
  ASSERT_EQ(client.del(path(id), owner.access_token).status, 200u);
  auto deleted = socket.expect("page_changed");
  EXPECT_EQ(deleted["change"], "deleted");
  EXPECT_EQ(deleted["page_id"], id);
  // A "deleted" frame names only the page id and carries no page.
  EXPECT_FALSE(deleted.contains("page"));
  EXPECT_EQ(client.get(path(id), owner.access_token).code(), "PAGE_NOT_FOUND");
  // Saving on version 2 after the delete gives PAGE_NOT_FOUND, not a conflict.
  EXPECT_EQ(save(id, 2, "too late", owner).code(), "PAGE_NOT_FOUND");
  EXPECT_EQ(client.get(path(id) + "/revisions", owner.access_token).code(), "PAGE_NOT_FOUND");
}

TEST_F(PagesTest, BadInputIsRefusedWithAnEnvelopeAndTheStoredPageStays) {
  const std::string id = make("Plan", "kept")["id"];
  // A 10,000,000-byte body is refused as a whole with 413 PAYLOAD_TOO_LARGE.
  const std::string big(std::size_t{10} * 1000 * 1000, 'x');
  auto huge = client.send("PATCH", path(id), Json({{"version", 1}, {"content", big}}).dump(),
                          owner.access_token);
  EXPECT_EQ(huge.status, 413u);
  EXPECT_EQ(huge.code(), "PAYLOAD_TOO_LARGE");
  // Just over what a page holds, in a body the service still reads.
  auto over = save(id, 1, std::string((std::size_t{2} * 1024 * 1024) + 1, 'x'), owner);
  EXPECT_EQ(over.code(), "PAGE_TOO_LARGE");

  // Raw bodies are sent unchanged, so values the Json builder would not produce reach the service;
  // each must get 400 with success false.
  const struct {
    const char* what;
    std::string body;
  } refused[] = {
      {"title of spaces", R"({"version": 1, "title": "   "})"},
      {"title too long", R"({"version": 1, "title": ")" + std::string(201, 't') + "\"}"},
      {"invalid UTF-8", "{\"version\": 1, \"content\": \"caf\xC3\x28\"}"},
      {"content not text", R"({"version": 1, "content": 5})"},
      {"not an object", "[1]"},
      {"version beyond whole numbers", R"({"version": 99999999999999999999, "content": "x"})"},
      {"version as text", R"({"version": "one", "content": "x"})"},
  };
  for (const auto& r : refused) {
    auto answer = client.send("PATCH", path(id), r.body, owner.access_token);
    EXPECT_EQ(answer.status, 400u) << r.what;
    EXPECT_EQ(answer.json()["success"], false) << r.what;
  }
  // A title of only whitespace is refused on create as well as on save.
  EXPECT_EQ(client.post("/api/v1/pages", {{"agent_id", bot}, {"title", " \t "}}, owner.access_token)
                .status,
            400u);
  auto page = read(id);
  EXPECT_EQ(page["content"], "kept");
  EXPECT_EQ(page["title"], "Plan");
  EXPECT_EQ(page["version"], 1);
  // A page just under the limit is stored whole.
  const std::string most(std::size_t{2} * 1024 * 1024, 'y');
  ASSERT_EQ(save(id, 1, most, owner).status, 200u);
  EXPECT_EQ(read(id)["content"], most);
}

TEST_F(PagesTest, ThePracticeBotWritesAndTicksPagesDuringTurns) {
  ChatSocket socket(service.port());
  socket.send({{"action", "subscribe"}, {"org_id", org}}, owner.access_token);
  socket.expect("subscribed");
  socket.send({{"action", "open"}, {"agent_id", bot}}, owner.access_token);
  socket.expect("session");
  // Sends a message to the bot and returns the frames of that turn, read through turn().
  const auto say = [&](const std::string& text) {
    socket.send({{"action", "message"}, {"agent_id", bot}, {"message", text}}, owner.access_token);
    return socket.turn(socket.expect("queued")["turn_id"]);
  };

  auto frames = say("/demo tracker");
  std::string page_id;
  std::vector<Json> cards;
  for (const auto& f : frames) {
    // Only card frames are kept; all other frames are skipped.
    if (f["type"] == "card") cards.push_back(f);
  }
  ASSERT_EQ(cards.size(), 5u);
  EXPECT_EQ(cards.front()["card"]["page"]["action"], "created");
  EXPECT_EQ(cards.back()["card"]["page"]["action"], "updated");
  // All five cards share one call_id: a single call of the bot created the page and then updated
  // it.
  EXPECT_EQ(cards.front()["call_id"], cards.back()["call_id"]);
  page_id = cards.back()["card"]["page"]["id"];
  auto tracker = read(page_id);
  EXPECT_EQ(tracker["version"], 5);
  EXPECT_EQ(tracker["updated_by"], "bot");
  // find returns npos only when no unchecked box "[ ]" is left in the content.
  EXPECT_EQ(tracker["content"].get<std::string>().find("[ ]"), std::string::npos);

  // The person edits version 5 while the bot ticks once more: their save is refused.
  frames = say("/demo tick Launch tracker");
  EXPECT_EQ(frames.back()["type"], "done");
  // The tick turn raises the page to version 6, so a save that quotes 5 is now stale.
  EXPECT_EQ(read(page_id)["version"], 6);
  EXPECT_EQ(save(page_id, 5, "my edit", owner).code(), "PAGE_CONFLICT");

  frames = say("/demo tick Nothing by that name");
  // Ticking an unknown title yields a streamed reply saying the bot has no such page.
  EXPECT_NE(delta_text(frames).find("I have no page called"), std::string::npos);
}

}  // namespace
}  // namespace korvi::service::testing
