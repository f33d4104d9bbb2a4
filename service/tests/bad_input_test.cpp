// Malformed and hostile input, oversize bodies, unknown routes and the interface's files.
#include <gtest/gtest.h>

#include <fstream>

#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

// Sends malformed bodies, wrong routes and methods, oversize payloads, foreign Host headers,
// hostile text and path-escape forms to the service, then checks that each is refused or stored
// exactly. web_fixture builds a small web directory, holding an index page and one asset, once per
// test process through a function-local static, and every fixture reuses it. Each BadInputTest
// constructs its members in declaration order: the service with --web-dir, then a client on its
// port, then a signed-up person whose token most requests carry. trim_copy mirrors the trimming
// that the service applies to names, so stored text can be compared.
std::filesystem::path web_fixture() {
  static const auto dir = [] {
    auto d = make_temp_dir();
    std::filesystem::create_directories(d / "assets");
    std::ofstream(d / "index.html") << "<!doctype html><title>Korvi</title>";
    std::ofstream(d / "assets" / "app-1234.js") << "console.log('hi')";
    return d;
  }();
  return dir;
}

// Strips spaces, tabs, newlines and carriage returns from both ends. For example, " Fay\n" gives
// "Fay". An empty or all-blank string gives "", because find_first_not_of then returns npos.
std::string trim_copy(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\n\r");
  const auto last = s.find_last_not_of(" \t\n\r");
  return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

class BadInputTest : public ::testing::Test {
 protected:
  ServiceProcess service{{"--web-dir", web_fixture().string()}};
  Client client{service.port()};
  // This needs the client, which in turn needs the service's port, so these three declarations
  // must keep their order.
  Account person = sign_up(client, "pat@example.com", "Pat");
};

// Every case is sent with the person's token, so any refusal comes from the body, route or method
// rather than from a missing sign-in.
TEST_F(BadInputTest, BodiesTheEndpointsCannotRead) {
  struct Case {
    const char* what;
    std::string method, path, body;
    unsigned status;
    std::string code;
  };
  const Case cases[] = {
      {"malformed JSON", "POST", "/api/v1/auth/login", R"({"email": "pat@example.com",)", 400,
       "INVALID_REQUEST_BODY"},
      {"array instead of object", "POST", "/api/v1/auth/login", R"(["pat@example.com"])", 400,
       "INVALID_REQUEST_BODY"},
      {"empty body", "POST", "/api/v1/auth/register", "", 400, "INVALID_REQUEST_BODY"},
      {"missing field", "POST", "/api/v1/auth/login", R"({"email": "pat@example.com"})", 400,
       "INVALID_REQUEST_BODY"},
      {"number for text", "POST", "/api/v1/auth/login", R"({"email": 42, "password": "x"})", 400,
       "INVALID_REQUEST_BODY"},
      {"null for text", "POST", "/api/v1/auth/refresh", R"({"refresh_token": null})", 400,
       "INVALID_REQUEST_BODY"},
      {"text for number", "POST", "/api/v1/organizations/x/billing/seats", R"({"seats": "4"})", 400,
       "INVALID_REQUEST_BODY"},
      {"object for text", "POST", "/api/v1/organizations", R"({"name": {"a": 1}, "type": "TEAM"})",
       400, "INVALID_REQUEST_BODY"},
      {"invalid UTF-8", "POST", "/api/v1/organizations",
       "{\"name\": \"\xC3\x28\", \"type\": \"TEAM\"}", 400, "INVALID_REQUEST_BODY"},
      {"JSON, a NUL byte and more", "POST", "/api/v1/auth/login",
       std::string(R"({"email": "pat@example.com", "password": "nope"})") + '\0' +
           R"({"email": "other@example.com"})",
       400, "INVALID_REQUEST_BODY"},
      {"unknown path", "GET", "/api/v1/nothing-here", "", 404, "NOT_FOUND"},
      {"unknown nested path", "POST", "/api/v1/organizations/x/y/z", "{}", 404, "NOT_FOUND"},
      {"wrong method", "DELETE", "/api/v1/auth/login", "", 405, "METHOD_NOT_ALLOWED"},
      {"wrong method on me", "PUT", "/api/v1/me", "{}", 405, "METHOD_NOT_ALLOWED"},
      {"bad percent escape", "GET", "/api/v1/organizations/%zz", "", 404, "NOT_FOUND"},
  };
  for (const auto& c : cases) {
    auto r = client.send(c.method, c.path, c.body, person.access_token);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    EXPECT_EQ(r.code(), c.code) << c.what << ": " << r.body;
    // Every refusal, whatever its status, uses the envelope with success set to false.
    EXPECT_EQ(r.json()["success"], false) << c.what;
  }
}

// Pages for this computer only (the mail outbox, sign-in and payment pages) answer only requests
// that name this computer, so a page whose own name resolves to 127.0.0.1 cannot read them.
TEST_F(BadInputTest, PagesForThisComputerAnswerOnlyItsOwnNames) {
  const std::string port = std::to_string(service.port());
  const std::pair<std::string, unsigned> cases[] = {
      {"127.0.0.1:" + port, 200u},
      {"localhost:" + port, 200u},
      {"LOCALHOST", 200u},
      {"[::1]:" + port, 200u},
      {"127.1.2.3", 200u},
      {"evil.example", 403u},
      {"127.0.0.1.evil.example", 403u},
      {"localhost.evil.example:" + port, 403u},
      {"[::2]", 403u},
      {"127.0.0.1:80x", 403u},
      {"", 403u},
  };
  for (const auto& [host, status] : cases) {
    // client.host replaces the Host sent with each request, and it stays set after the loop.
    client.host = host;
    EXPECT_EQ(client.get("/dev/outbox").status, status) << "Host: " << host;
  }
}

TEST_F(BadInputTest, TenMebibyteBodyIsRefusedAndTheConnectionLivesOn) {
  // 10 × 1024 × 1024 = 10 485 760 bytes, far past the 1 MiB limit for JSON routes.
  const std::string huge(std::size_t{10} * 1024 * 1024, 'a');
  auto refused = client.send("POST", "/api/v1/auth/login", huge);
  EXPECT_EQ(refused.status, 413u);
  EXPECT_EQ(refused.json()["success"], false);
  EXPECT_FALSE(refused.code().empty());
  auto after = client.get("/api/v1/me", person.access_token);
  EXPECT_EQ(after.status, 200u);
  EXPECT_EQ(client.connections(), 1);  // the same connection carried both
}

// Each route states how large a body it takes, and the refusal names that limit: an upload
// address takes a whole file, everything else JSON-sized bodies.
TEST_F(BadInputTest, OversizedBodiesAreRefusedWithTheLimitOfTheirRoute) {
  // The limits are 1 MiB for JSON routes and 25 MiB for the upload address. The cases sit one byte
  // over each limit and once between the two limits.
  constexpr std::size_t kMiB = std::size_t{1024} * 1024;
  struct Case {
    const char* what;
    const char* method;
    const char* path;
    std::size_t size;
    unsigned status;
    const char* message;  ///< Expected error message, or null when the route answers itself.
  };
  const Case cases[] = {
      {"JSON route over 1 MiB", "POST", "/api/v1/auth/login", kMiB + 1, 413,
       "the request body is larger than 1 MiB"},
      {"upload address over 25 MiB", "PUT", "/storage/uploads/some-file", 25 * kMiB + 1, 413,
       "the request body is larger than 25 MiB"},
      // Past the JSON limit but within the file limit: the upload address itself answers.
      {"upload address over 1 MiB", "PUT", "/storage/uploads/some-file", 2 * kMiB, 403, nullptr},
  };
  for (const auto& c : cases) {
    auto r = client.send(c.method, c.path, std::string(c.size, 'a'));
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    // A null message marks the case that the route answers itself, so its code and message are not
    // checked.
    if (c.message != nullptr) {
      EXPECT_EQ(r.code(), "PAYLOAD_TOO_LARGE") << c.what;
      EXPECT_EQ(r.json()["error"]["message"], c.message) << c.what;
    }
  }
  EXPECT_EQ(client.connections(), 1);  // every refusal kept the connection
}

// Each name is saved as a first name next to a format-string last name and read back. An
// organization name full of quotes is then round-tripped the same way.
TEST_F(BadInputTest, HostileTextIsStoredAndReturnedByteForByte) {
  const std::string names[] = {
      "Robert'); DROP TABLE users;--", "\" OR 1=1 --",
      "Zoë 北京 🚀 \u202Eevil",         "<script>alert(1)</script>",
      "tab\tnew\nline \\ backslash",
  };
  for (const auto& name : names) {
    auto saved = client.patch("/api/v1/me", {{"first_name", name}, {"last_name", "%s%n"}},
                              person.access_token);
    ASSERT_EQ(saved.status, 200u) << name;
    auto me = client.get("/api/v1/me", person.access_token).data();
    // The service trims names, so the expected value goes through trim_copy. None of these names
    // has outer whitespace, so here it equals the input.
    EXPECT_EQ(me["first_name"].get<std::string>(), trim_copy(name)) << name;
    EXPECT_EQ(me["last_name"], "%s%n");
  }
  auto org = client.post("/api/v1/organizations", {{"name", "x' OR '1'='1"}, {"type", "TEAM"}},
                         person.access_token);
  ASSERT_EQ(org.status, 201u);
  // Index 0 is the only organization this person has, the one just created.
  EXPECT_EQ(client.get("/api/v1/organizations", person.access_token).data()[0]["name"],
            "x' OR '1'='1");
  // The users table is still there: a fresh sign-in works.
  EXPECT_EQ(
      client.post("/api/v1/auth/login", {{"email", person.email}, {"password", person.password}})
          .status,
      200u);
}

// With the --web-dir fixture, the index is served as HTML and the asset with a JavaScript type.
// Unknown non-asset paths fall back to the index, and a missing asset is 404. No path-escape form
// may return a password file's contents.
TEST_F(BadInputTest, InterfaceFilesAndTheirWalls) {
  auto index = client.get("/");
  EXPECT_EQ(index.status, 200u);
  EXPECT_NE(index.content_type.find("text/html"), std::string::npos);
  EXPECT_EQ(client.get("/assets/app-1234.js").content_type, "text/javascript; charset=utf-8");
  EXPECT_EQ(client.get("/settings/billing").body, index.body);  // client-side route
  EXPECT_EQ(client.get("/assets/missing.js").status, 404u);
  for (const char* escape : {"/../../../../etc/passwd", "/%2e%2e/%2e%2e/%2e%2e/etc/passwd",
                             "/assets/..%2f..%2f..%2fetc%2fpasswd"}) {
    auto r = client.get(escape);
    // Only the body is checked: any status passes as long as no "root:" line leaks.
    EXPECT_EQ(r.body.find("root:"), std::string::npos) << escape;
  }
}

}  // namespace
}  // namespace korvi::service::testing
