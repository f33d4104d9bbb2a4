// The computer's folder through the real service: raw transfers byte for byte, folders, moving
// and deleting, and every way a path could try to reach outside the folder.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http.hpp>
#include <filesystem>
#include <fstream>

#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace fs = std::filesystem;

// Every byte except letters, digits and "/", "-", ".", "_" becomes %XX in uppercase hex; for
// example, a space becomes %20 and a NUL becomes %00. This lets cases carry NUL bytes and other
// raw characters inside the query value.
std::string encoded(const std::string& text) {
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || c == '/' || c == '-' || c == '.' || c == '_') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

// The whole file is read in binary mode. A file that cannot be opened reads as an empty string.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One request on its own connection with the headers given, for what the test client does not
// send: an Origin, or a declared length without the body behind it.
http::response<http::string_body> raw_request(std::uint16_t port,
                                              http::request<http::string_body> req) {
  // Each call gets a fresh context and connection and reads exactly one response. A connect, write
  // or read failure throws. The request is written as given, so a Content-Length set by hand goes
  // out even though no body follows it.
  asio::io_context ioc;
  asio::ip::tcp::socket socket(ioc);
  socket.connect({asio::ip::make_address("127.0.0.1"), port});
  req.set(http::field::host, "127.0.0.1");
  http::write(socket, req);
  beast::flat_buffer buffer;
  http::response<http::string_body> res;
  http::read(socket, buffer, res);
  return res;
}

class FilesTest : public ::testing::Test {
 protected:
  ServiceProcess service;
  Client client{service.port()};
  Account owner = sign_up(client, "owner@example.com", "Olga Owner");
  std::string org = paid_workspace(client, owner, "Acme");
  // This is where the service keeps the workspace's files on disk, so tests can check results or
  // plant links there directly.
  fs::path folder = service.data_dir() / "computers" / org / "files";

  // path travels percent-encoded in the query, and rest selects the operation: "" lists or
  // deletes, "/raw" transfers bytes, "/folder" creates, "/rename" moves.
  std::string files(const std::string& rest, const std::string& path) const {
    return "/api/v1/computers/" + org + "/files" + rest + "?path=" + encoded(path);
  }
  Response upload(const std::string& path, const std::string& bytes) {
    return client.send("PUT", files("/raw", path), bytes, owner.access_token,
                       "application/octet-stream");
  }
  Response download(const std::string& path) {
    return client.get(files("/raw", path), owner.access_token);
  }
  // A non-200 answer is recorded as a failure but still parsed, and only the entries array is
  // returned.
  Json listing(const std::string& path) {
    auto res = client.get(files("", path), owner.access_token);
    EXPECT_EQ(res.status, 200u) << res.body;
    return res.data()["entries"];
  }
};

TEST_F(FilesTest, AFileGoesUpAndComesBackByteForByteThroughFoldersMovesAndDeletes) {
  std::string bytes;
  // Because the multiplier is odd, every run of 256 consecutive values of i yields all 256 byte
  // values. For example, i = 1 gives 7919 % 256 = 239, and i = 0 gives a zero byte.
  for (std::uint32_t i = 0; i < 300000; ++i) bytes += static_cast<char>((i * 7919U) % 256U);
  // /docs must exist before the upload, since uploading into a missing folder answers
  // FILE_NOT_FOUND.
  ASSERT_EQ(client.post(files("/folder", "/docs"), Json(), owner.access_token).status, 201u);
  auto put = upload("/docs/data.bin", bytes);
  ASSERT_EQ(put.status, 200u) << put.body;
  auto got = download("/docs/data.bin");
  ASSERT_EQ(got.status, 200u);
  EXPECT_EQ(got.content_type, "application/octet-stream");
  // EXPECT_TRUE on == avoids printing two 300000-byte strings if the check fails.
  EXPECT_TRUE(got.body == bytes);
  EXPECT_TRUE(read_file(folder / "docs" / "data.bin") == bytes);

  // A second upload replaces the file whole; an empty one leaves an empty file.
  ASSERT_EQ(upload("/docs/data.bin", "short").status, 200u);
  EXPECT_EQ(download("/docs/data.bin").body, "short");
  ASSERT_EQ(upload("/empty", "").status, 200u);
  EXPECT_EQ(download("/empty").body, "");

  ASSERT_EQ(client.post(files("/folder", "/docs/inner"), Json(), owner.access_token).status, 201u);
  // /docs now holds the inner folder and data.bin with its 5 bytes ("short"). The listing puts
  // folders before files.
  const auto docs = listing("/docs");
  ASSERT_EQ(docs.size(), 2u) << docs.dump();
  EXPECT_EQ(docs[0]["name"], "inner");  // folders first
  EXPECT_EQ(docs[0]["dir"], true);
  EXPECT_EQ(docs[0]["path"], "/docs/inner");
  EXPECT_EQ(docs[1]["path"], "/docs/data.bin");
  EXPECT_EQ(docs[1]["dir"], false);
  EXPECT_EQ(docs[1]["size"], 5);
  EXPECT_FALSE(docs[1]["modified"].get<std::string>().empty());
  // The root holds /docs and /empty. A request with no path parameter returns the same listing as
  // "/".
  const auto top = listing("/");
  ASSERT_EQ(top.size(), 2u) << top.dump();
  EXPECT_EQ(top[0]["path"], "/docs");
  EXPECT_EQ(client.get("/api/v1/computers/" + org + "/files", owner.access_token).data()["entries"],
            top);

  // A rename can move a file into another folder and give it a new name, after which the old path
  // answers FILE_NOT_FOUND.
  auto moved = client.post(files("/rename", "/docs/data.bin"), {{"to", "/docs/inner/kept.bin"}},
                           owner.access_token);
  ASSERT_EQ(moved.status, 200u) << moved.body;
  EXPECT_EQ(download("/docs/inner/kept.bin").body, "short");
  EXPECT_EQ(download("/docs/data.bin").code(), "FILE_NOT_FOUND");

  // Deleting a folder takes everything in it.
  ASSERT_EQ(client.del(files("", "/docs"), owner.access_token).status, 200u);
  EXPECT_FALSE(fs::exists(folder / "docs"));
  // Only /empty is left at the root.
  ASSERT_EQ(listing("/").size(), 1u);
}

TEST_F(FilesTest, PathsThatLeadOutsideOrMakeNoSenseAreRefusedAndNothingOutsideChanges) {
  // The links cover each way out of the folder: an absolute link, a relative link that climbs
  // above it, and a link to a system file. inside-link is a relative link that stays inside the
  // folder.
  ASSERT_EQ(upload("/kept.txt", "kept").status, 200u);
  const auto outside = service.data_dir() / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "secret.txt") << "secret";
  fs::create_directories(folder / "docs");
  fs::create_symlink(outside, folder / "absolute-link");
  fs::create_symlink("../../../outside", folder / "docs" / "relative-link");
  fs::create_symlink("/etc/passwd", folder / "passwd-link");
  fs::create_symlink("docs", folder / "inside-link");

  struct Case {
    std::string method;
    std::string target;
    unsigned status;
    std::string code;
  };
  // A 256-character name and a 5000-character path are both refused as INVALID_PATH.
  const std::string long_name(256, 'n');
  // Paths must start with "/" and may not contain ".." or NUL, even when the result would stay
  // inside the folder. A link leading out gives 403 for reads, writes, new folders and deletes
  // alike.
  const std::vector<Case> cases = {
      {"GET", files("", "/.."), 400, "INVALID_PATH"},
      {"GET", files("", "/docs/../../outside"), 400, "INVALID_PATH"},
      {"GET", files("/raw", "docs/../kept.txt"), 400, "INVALID_PATH"},
      {"GET", files("/raw", "kept.txt"), 400, "INVALID_PATH"},
      {"GET", files("/raw", std::string("/kept.txt\0.png", 14)), 400, "INVALID_PATH"},
      {"PUT", files("/raw", std::string("/new\0", 5)), 400, "INVALID_PATH"},
      {"PUT", files("/raw", "/" + long_name), 400, "INVALID_PATH"},
      {"POST", files("/folder", "/" + std::string(5000, 'd')), 400, "INVALID_PATH"},
      {"GET", files("", "/absolute-link"), 403, "PATH_OUTSIDE_FOLDER"},
      {"GET", files("/raw", "/absolute-link/secret.txt"), 403, "PATH_OUTSIDE_FOLDER"},
      {"GET", files("/raw", "/docs/relative-link/secret.txt"), 403, "PATH_OUTSIDE_FOLDER"},
      {"GET", files("/raw", "/passwd-link"), 403, "PATH_OUTSIDE_FOLDER"},
      {"PUT", files("/raw", "/absolute-link/planted.txt"), 403, "PATH_OUTSIDE_FOLDER"},
      {"POST", files("/folder", "/docs/relative-link/planted"), 403, "PATH_OUTSIDE_FOLDER"},
      {"DELETE", files("", "/absolute-link/secret.txt"), 403, "PATH_OUTSIDE_FOLDER"},
      // A path names a place in the computer's folder, never one of this machine.
      {"GET", files("/raw", "/etc/passwd"), 404, "FILE_NOT_FOUND"},
      {"GET", files("/raw", "/docs"), 400, "IS_A_FOLDER"},
      {"GET", files("", "/kept.txt"), 400, "NOT_A_FOLDER"},
      {"PUT", files("/raw", "/docs"), 400, "IS_A_FOLDER"},
      {"PUT", files("/raw", "/missing/new.txt"), 404, "FILE_NOT_FOUND"},
      {"POST", files("/folder", "/docs"), 409, "FILE_EXISTS"},
      {"DELETE", files("", "/"), 400, "INVALID_PATH"},
      {"PUT", files("/raw", "/"), 400, "INVALID_PATH"},
  };
  for (const auto& c : cases) {
    // Every case sends an empty body, so a PUT that gets past validation would write an empty
    // file.
    const auto res = client.send(c.method, c.target, "", owner.access_token);
    EXPECT_EQ(res.status, c.status) << c.method << " " << c.target << " " << res.body;
    EXPECT_EQ(res.code(), c.code) << c.method << " " << c.target;
  }
  // A rename is checked like any other path: onto an existing folder gives FILE_EXISTS, through an
  // outward link gives 403, and with ".." gives INVALID_PATH.
  auto onto = client.post(files("/rename", "/kept.txt"), {{"to", "/docs"}}, owner.access_token);
  EXPECT_EQ(onto.code(), "FILE_EXISTS");
  auto out = client.post(files("/rename", "/kept.txt"), {{"to", "/absolute-link/kept.txt"}},
                         owner.access_token);
  EXPECT_EQ(out.code(), "PATH_OUTSIDE_FOLDER");
  auto up =
      client.post(files("/rename", "/kept.txt"), {{"to", "/../kept.txt"}}, owner.access_token);
  EXPECT_EQ(up.code(), "INVALID_PATH");

  // A link that stays inside works; deleting a link that leads out deletes the link alone.
  EXPECT_EQ(listing("/inside-link").size(), 1u);
  EXPECT_EQ(client.del(files("", "/absolute-link"), owner.access_token).status, 200u);
  EXPECT_FALSE(fs::is_symlink(folder / "absolute-link"));
  EXPECT_EQ(read_file(outside / "secret.txt"), "secret");
  // The outside folder still holds only secret.txt, so no planted file reached it.
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
  EXPECT_EQ(read_file(folder / "kept.txt"), "kept");
}

TEST_F(FilesTest, UploadsOverTheLimitAreRefusedAndStrangersSeeNothing) {
  // The request declares 100 MiB plus one byte (104857601) but sends none of it. The service must
  // refuse on the header alone, with 413 and a message naming the limit, and create no file.
  http::request<http::string_body> big{http::verb::put, files("/raw", "/big.bin"), 11};
  big.set(http::field::authorization, "Bearer " + owner.access_token);
  big.set(http::field::content_type, "application/octet-stream");
  big.set(http::field::content_length, std::to_string(100 * 1024 * 1024 + 1));
  const auto refused = raw_request(service.port(), big);
  EXPECT_EQ(refused.result_int(), 413u) << refused.body();
  EXPECT_NE(refused.body().find("100 MiB"), std::string::npos) << refused.body();
  EXPECT_FALSE(fs::exists(folder / "big.bin"));

  // The stranger has an account but no place in Acme, so both reading and writing answer 404, and
  // the write leaves no file behind.
  auto stranger = sign_up(client, "stranger@example.com", "Sam Stranger");
  ASSERT_EQ(upload("/mine.txt", "mine").status, 200u);
  EXPECT_EQ(client.get(files("/raw", "/mine.txt"), stranger.access_token).status, 404u);
  EXPECT_EQ(client
                .send("PUT", files("/raw", "/theirs.txt"), "x", stranger.access_token,
                      "application/octet-stream")
                .status,
            404u);
  EXPECT_EQ(client.get(files("/raw", "/mine.txt")).status, 401u);
  EXPECT_FALSE(fs::exists(folder / "theirs.txt"));
}

TEST_F(FilesTest, RawTransfersAnswerCorsForTheAppsOwnOriginsOnly) {
  ASSERT_EQ(upload("/page.html", "<script>alert(1)</script>").status, 200u);
  // Only the app's own origin is echoed in Access-Control-Allow-Origin. Any other origin gets no
  // such header, on the preflight and on the real request alike.
  for (const auto& [origin, allowed] : std::vector<std::pair<std::string, bool>>{
           {"korvi-app://main", true}, {"https://elsewhere.example", false}}) {
    // The preflight carries no Authorization header, yet an allowed origin still learns that PUT
    // and the Authorization header are permitted.
    http::request<http::string_body> preflight{http::verb::options, files("/raw", "/x.bin"), 11};
    preflight.set(http::field::origin, origin);
    preflight.set(http::field::access_control_request_method, "PUT");
    const auto pre = raw_request(service.port(), preflight);
    EXPECT_EQ(pre[http::field::access_control_allow_origin], allowed ? origin : "") << origin;
    if (allowed) {
      EXPECT_NE(pre[http::field::access_control_allow_methods].find("PUT"), std::string::npos);
      EXPECT_NE(pre[http::field::access_control_allow_headers].find("Authorization"),
                std::string::npos);
    }

    http::request<http::string_body> get{http::verb::get, files("/raw", "/page.html"), 11};
    get.set(http::field::origin, origin);
    get.set(http::field::authorization, "Bearer " + owner.access_token);
    const auto res = raw_request(service.port(), get);
    EXPECT_EQ(res.result_int(), 200u);
    EXPECT_EQ(res[http::field::access_control_allow_origin], allowed ? origin : "") << origin;
    // A downloaded page never runs as one of the service's own.
    EXPECT_EQ(res[http::field::content_type], "application/octet-stream");
    EXPECT_NE(res["Content-Security-Policy"].find("sandbox"), std::string::npos);
  }
}

}  // namespace
}  // namespace korvi::service::testing
