// Chat files: upload slots, the signed storage addresses, attachments on messages and bot files.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/chat_socket.hpp"
#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

namespace fs = std::filesystem;

// The largest declared size a slot accepts: a start of exactly kLimit bytes succeeds and kLimit +
// 1 is refused with UPLOAD_TOO_LARGE.
constexpr std::int64_t kLimit = 26214400;

// Members initialise in declaration order: the service runs before client reads its port, then
// pat, org and nova are created against it, so every test starts with Pat holding a paid
// individual workspace and one bot, Nova.
class UploadsTest : public ::testing::Test {
 protected:
  ServiceProcess service{{"--bot-pace-ms", "0"}};
  Client client{service.port()};
  Account pat = sign_up(client, "pat@example.com", "Pat Doe");
  std::string org = paid_workspace(client, pat, "Pat's crew", "INDIVIDUAL");
  std::string nova = create_bot(client, pat, org, "Nova");

  // An empty `bot` means Nova; `size` is only declared here, and the content put later must match
  // it exactly.
  Response start(const std::string& name, std::int64_t size, const std::string& bot = "",
                 const std::string& mime = "text/plain") {
    return client.post(
        "/api/v1/chat/files",
        {{"agent_id", bot.empty() ? nova : bot}, {"name", name}, {"mime", mime}, {"size", size}},
        pat.access_token);
  }
  // The PUT goes to the local path of the signed upload_url with the Content-Type the slot asked
  // for, or "" when the slot names none.
  Response put(const Json& slot, const std::string& bytes) {
    return client.send("PUT", path_of(slot["upload_url"]), bytes, "",
                       slot["headers"].value("Content-Type", ""));
  }
  // A ready file of Pat's chat with Nova; returns its id.
  std::string upload(const std::string& name, const std::string& bytes) {
    // Start, put and complete in that order; the checks are non-fatal, so an id comes back even
    // when a step failed.
    auto slot = start(name, static_cast<std::int64_t>(bytes.size())).data();
    EXPECT_EQ(put(slot, bytes).status, 200u);
    auto id = slot["file"].value("id", "");
    EXPECT_EQ(
        client.post("/api/v1/chat/files/" + id + "/complete", nullptr, pat.access_token).status,
        200u);
    return id;
  }
  // Every regular file under the data folder, relative to it.
  std::vector<std::string> stored_paths() {
    std::vector<std::string> out;
    // Walks the whole data folder, not only the storage folder, so tests can look for stray
    // content anywhere in it.
    for (const auto& e : fs::recursive_directory_iterator(service.data_dir())) {
      if (e.is_regular_file()) out.push_back(fs::relative(e.path(), service.data_dir()).string());
    }
    return out;
  }
};

TEST_F(UploadsTest, UploadCompleteListDownloadAttachAndDelete) {
  auto slot_reply = start("notes.txt", 11);
  ASSERT_EQ(slot_reply.status, 200u) << slot_reply.body;
  auto slot = slot_reply.data();
  EXPECT_EQ(slot["headers"], Json({{"Content-Type", "text/plain"}}));
  EXPECT_EQ(slot["file"]["name"], "notes.txt");
  EXPECT_EQ(slot["file"]["size"], 11);
  const auto id = slot["file"].value("id", "");
  // Until the content arrives the file can be neither completed nor listed.
  EXPECT_EQ(client.post("/api/v1/chat/files/" + id + "/complete", nullptr, pat.access_token).code(),
            "FILE_NOT_UPLOADED");
  // Exactly the 11 bytes declared at start; other sizes are refused, as the storage address test
  // shows.
  ASSERT_EQ(put(slot, "hello world").status, 200u);
  auto done = client.post("/api/v1/chat/files/" + id + "/complete", nullptr, pat.access_token);
  ASSERT_EQ(done.status, 200u) << done.body;
  EXPECT_EQ(done.data()["mime"], "text/plain");

  // Listing is per bot: only files of Pat's chat with Nova appear, and a user upload is marked
  // with source "user".
  auto files = client.get("/api/v1/chat/files?agent_id=" + nova, pat.access_token).data()["files"];
  ASSERT_EQ(files.size(), 1u) << files.dump();
  EXPECT_EQ(files[0]["source"], "user");
  EXPECT_EQ(files[0]["expired"], false);
  EXPECT_FALSE(files[0].value("created_at", "").empty());

  // Both dispositions must give a working signed address serving the same bytes and type; any
  // other value is refused with 400 below.
  for (const std::string disposition : {"attachment", "inline"}) {
    std::string path = "/api/v1/chat/files/" + id;
    path += "/url?disposition=";
    path += disposition;
    auto url = client.get(path, pat.access_token).data().value("url", "");
    // The signed address is fetched with no access token; the signature alone admits it.
    auto got = client.get(path_of(url));
    EXPECT_EQ(got.status, 200u) << disposition;
    EXPECT_EQ(got.body, "hello world");
    EXPECT_EQ(got.content_type, "text/plain");
  }
  EXPECT_EQ(
      client.get("/api/v1/chat/files/" + id + "/url?disposition=evil", pat.access_token).status,
      400u);

  // The message carries the file and history keeps it.
  ChatSocket socket(service.port());
  socket.send({{"action", "open"}, {"agent_id", nova}}, pat.access_token);
  socket.expect("session");
  // An empty message text with one file id; waiting for the queued turn before opening a second
  // socket makes the history read below include this message.
  socket.send({{"action", "message"}, {"agent_id", nova}, {"message", ""}, {"file_ids", {id}}},
              pat.access_token);
  socket.turn(socket.expect("queued").value("turn_id", ""));
  ChatSocket later(service.port());
  later.send({{"action", "open"}, {"agent_id", nova}}, pat.access_token);
  // A fresh socket's session reply carries the history, where the attachment appears as its id,
  // name, mime and size.
  auto messages = later.expect("session")["messages"];
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(
      messages[0]["attachments"],
      Json::array({{{"id", id}, {"name", "notes.txt"}, {"mime", "text/plain"}, {"size", 11}}}));

  ASSERT_EQ(client.del("/api/v1/chat/files/" + id, pat.access_token).status, 200u);
  EXPECT_TRUE(
      client.get("/api/v1/chat/files?agent_id=" + nova, pat.access_token).data()["files"].empty());
  EXPECT_EQ(client.get("/api/v1/chat/files/" + id + "/url", pat.access_token).code(),
            "FILE_NOT_FOUND");
  // After deleting, no stored path contains the id, so the content left the disk as well as the
  // listing.
  for (const auto& p : stored_paths()) EXPECT_EQ(p.find(id), std::string::npos) << p;
}

TEST_F(UploadsTest, StartRefusesBadNamesSizesAndBots) {
  Account bob = sign_up(client, "bob@example.com", "Bob");
  const auto bobs_org = paid_workspace(client, bob, "Bob's", "INDIVIDUAL");
  const auto bobs_bot = create_bot(client, bob, bobs_org, "Echo");
  struct Case {
    std::string label, name;
    std::int64_t size;
    std::string bot, code;
  };
  // Each case differs from a valid start in one field only, so its expected code pins down one
  // check; the NUL name is built with an explicit length of 7 so the byte survives, since a plain
  // literal would end the string at "a".
  const Case cases[] = {
      {"climbing name", "../../escape.txt", 5, "", "FILE_NAME_INVALID"},
      {"backslash name", "..\\escape.txt", 5, "", "FILE_NAME_INVALID"},
      {"NUL in name", std::string("a\0b.txt", 7), 5, "", "FILE_NAME_INVALID"},
      {"300 characters", std::string(300, 'n'), 5, "", "FILE_NAME_INVALID"},
      {"blank name", "   ", 5, "", "FILE_NAME_INVALID"},
      {"empty file", "empty.txt", 0, "", "FILE_EMPTY"},
      {"one byte over", "big.bin", kLimit + 1, "", "UPLOAD_TOO_LARGE"},
      {"another person's bot", "a.txt", 5, bobs_bot, "AGENT_NOT_FOUND"},
      {"no such bot", "a.txt", 5, "nope", "AGENT_NOT_FOUND"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(start(c.name, c.size, c.bot).code(), c.code) << c.label;
  }
  // A refused start leaves no record and nothing on disk, inside the storage folder or beside it.
  EXPECT_TRUE(
      client.get("/api/v1/chat/files?agent_id=" + nova, pat.access_token).data()["files"].empty());
  // rfind(prefix, 0) is a starts-with test: after only refusals, nothing may exist under files/,
  // where uploaded content is kept.
  for (const auto& p : stored_paths()) EXPECT_NE(p.rfind("files/", 0), 0u) << p;
  // "../../escape.txt" could land one or two levels above the data folder, so both places are
  // checked.
  EXPECT_FALSE(fs::exists(service.data_dir().parent_path() / "escape.txt"));
  EXPECT_FALSE(fs::exists(service.data_dir().parent_path().parent_path() / "escape.txt"));
  // The boundary size and a name with a space, an ampersand and non-ASCII letters are both
  // accepted.
  EXPECT_EQ(start("max.bin", kLimit).status, 200u);
  EXPECT_EQ(start("sp ace & ünïcode.txt", 5).status, 200u);
}

TEST_F(UploadsTest, StorageAddressRefusesForgedExpiredOversizedAndRepeatedPuts) {
  auto slot = start("data.bin", 8).data();
  auto other = start("other.bin", 8).data();
  const std::string url = slot["upload_url"];
  const auto q = url.find('?');
  const auto base = url.substr(0, q);
  const auto sig_at = url.find("sig=");
  std::string flipped = url;
  // Changes the last character, which the test takes to be part of the signature, to a different
  // one: '0' becomes '1' and anything else becomes '0'.
  flipped.back() = flipped.back() == '0' ? '1' : '0';
  // The signature of one file does not open another's address.
  const std::string swapped =
      std::string(other["upload_url"]).substr(0, std::string(other["upload_url"]).find('?')) +
      url.substr(q);
  const std::string expired =
      base + "?expires=1000&" + url.substr(sig_at);  // a long-gone time with the same signature
  // The file id in the address names the stored content, so it must never climb out.
  const std::string climbing =
      base.substr(0, base.rfind('/') + 1) + "..%2F..%2Fescape.txt" + url.substr(q);
  struct Case {
    std::string label, url, body;
    unsigned status;
  };
  const Case cases[] = {
      {"forged signature", flipped, "12345678", 403},
      {"no signature", base, "12345678", 403},
      {"expired", expired, "12345678", 403},
      {"another file's signature", swapped, "12345678", 403},
      {"climbing file id", climbing, "12345678", 403},
      {"larger than the slot", url, "123456789", 413},
      {"smaller than the slot", url, "1234", 400},
  };
  // Every attempt carries the slot's own Content-Type, so only the address or the body length
  // differs from a valid put.
  for (const auto& c : cases) {
    Json target = {{"upload_url", c.url}, {"headers", slot["headers"]}};
    EXPECT_EQ(put(target, c.body).status, c.status) << c.label;
  }
  // Still not uploaded: none of the refused puts stored content for this file.
  EXPECT_EQ(client
                .post("/api/v1/chat/files/" + std::string(slot["file"]["id"]) + "/complete",
                      nullptr, pat.access_token)
                .code(),
            "FILE_NOT_UPLOADED");
  ASSERT_EQ(put(slot, "12345678").status, 200u);
  ASSERT_EQ(client
                .post("/api/v1/chat/files/" + std::string(slot["file"]["id"]) + "/complete",
                      nullptr, pat.access_token)
                .status,
            200u);
  // A completed file's content is fixed.
  EXPECT_EQ(put(slot, "87654321").status, 409u);

  // Whatever was tried, contents live only under files/, named by generated ids.
  for (const auto& p : stored_paths()) {
    // substr(6) drops "files/"; the rest may hold only letters, digits, '-' and '_', so a nested
    // path or any name containing '/' or '.' fails.
    if (p.rfind("files/", 0) != 0) continue;
    const auto name = p.substr(6);
    EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                     "0123456789-_"),
              std::string::npos)
        << p;
  }
  EXPECT_FALSE(fs::exists(service.data_dir().parent_path() / "escape.txt"));
}

TEST_F(UploadsTest, AnotherPersonsFilesAreOutOfReach) {
  const auto id = upload("secret.txt", "top secret");
  Account bob = sign_up(client, "bob@example.com", "Bob");
  const auto bobs_org = paid_workspace(client, bob, "Bob's", "INDIVIDUAL");
  const auto bobs_bot = create_bot(client, bob, bobs_org, "Echo");
  const std::string file = "/api/v1/chat/files/" + id;
  // Bob is answered with not-found codes for Pat's file and bot alike, never with a permission
  // error.
  EXPECT_EQ(client.post(file + "/complete", nullptr, bob.access_token).code(), "FILE_NOT_FOUND");
  EXPECT_EQ(client.get(file + "/url", bob.access_token).code(), "FILE_NOT_FOUND");
  EXPECT_EQ(client.del(file, bob.access_token).code(), "FILE_NOT_FOUND");
  EXPECT_EQ(client.get("/api/v1/chat/files?agent_id=" + nova, bob.access_token).code(),
            "AGENT_NOT_FOUND");

  ChatSocket socket(service.port());
  // A message to Bob's own bot naming Pat's file is refused over the socket as well, without any
  // open sent first.
  socket.send({{"action", "message"}, {"agent_id", bobs_bot}, {"message", "x"}, {"file_ids", {id}}},
              bob.access_token);
  EXPECT_EQ(socket.expect("error")["code"], "FILE_NOT_FOUND");
  // Pat's file is still there for Pat.
  EXPECT_EQ(client.get(file + "/url", pat.access_token).status, 200u);
}

TEST_F(UploadsTest, MessagesRefuseTooManyUnfinishedOrForeignChatFiles) {
  const auto rhea = create_bot(client, pat, org, "Rhea");
  const auto ready = upload("a.txt", "a");
  // Started but never put, so this id has no content yet.
  const auto pending = start("b.txt", 1).data()["file"].value("id", "");
  struct Case {
    std::string label;
    Json ids;
    std::string bot, code;
  };
  const Case cases[] = {
      {"eleven files", Json(std::vector<std::string>(11, ready)), nova, "TOO_MANY_FILES"},
      {"unfinished upload", Json({ready, pending}), nova, "FILE_NOT_FOUND"},
      {"file of another chat", Json({ready}), rhea, "FILE_NOT_FOUND"},
      {"unknown id", Json({"nope"}), nova, "FILE_NOT_FOUND"},
  };
  // One socket serves every case: an error reply leaves it open for the next send.
  ChatSocket socket(service.port());
  for (const auto& c : cases) {
    socket.send(
        {{"action", "message"}, {"agent_id", c.bot}, {"message", "hi"}, {"file_ids", c.ids}},
        pat.access_token);
    EXPECT_EQ(socket.expect("error")["code"], c.code) << c.label;
  }
  socket.send({{"action", "message"},
               {"agent_id", nova},
               {"message", ""},
               {"file_ids", Json(std::vector<std::string>(10, ready))}},
              pat.access_token);
  EXPECT_EQ(socket.expect("queued")["agent_id"], nova);
}

TEST_F(UploadsTest, BotFileIsStoredAndDownloadable) {
  ChatSocket socket(service.port());
  socket.send({{"action", "open"}, {"agent_id", nova}}, pat.access_token);
  socket.expect("session");
  // The "/demo file" message makes Nova reply with a file attachment, report.csv, stored like an
  // upload but marked source "bot".
  socket.send({{"action", "message"}, {"agent_id", nova}, {"message", "/demo file"}},
              pat.access_token);
  auto attachment = socket.expect("attachment")["file"];
  EXPECT_EQ(attachment["name"], "report.csv");
  auto files = client.get("/api/v1/chat/files?agent_id=" + nova, pat.access_token).data()["files"];
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0]["source"], "bot");
  EXPECT_EQ(files[0]["id"], attachment["id"]);
  auto url =
      client.get("/api/v1/chat/files/" + std::string(attachment["id"]) + "/url", pat.access_token)
          .data()
          .value("url", "");
  auto got = client.get(path_of(url));
  EXPECT_EQ(got.status, 200u);
  // The downloaded size matches the size the attachment announced, and the body starts with the
  // CSV header "week,leads".
  EXPECT_EQ(static_cast<std::int64_t>(got.body.size()), attachment["size"].get<std::int64_t>());
  EXPECT_EQ(got.body.rfind("week,leads", 0), 0u);
}

}  // namespace
}  // namespace korvi::service::testing
