// Accounts and sessions against the running service.
#include <gtest/gtest.h>

#include <thread>

#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

// Drives the account and session endpoints of a real service process over HTTP and checks each
// answer. Google Test builds a fresh fixture for every test, so each test gets its own service and
// a client bound to that service's port. The members are constructed in declaration order, so the
// service must stay above the client. AuthTest starts the service with a 2-second access-token
// lifetime so that a test can wait out expiry. PasswordChangeTest keeps the default lifetime so
// its tokens stay live for the whole test. Tests build their state with sign_up and latest_code,
// then walk sign-up, verification, sign-in, renewal, sign-out, reset, profile, settings and
// deletion in the order the service accepts them.
class AuthTest : public ::testing::Test {
 protected:
  // Short-lived access tokens so renewal and expiry are exercised for real.
  ServiceProcess service{{"--access-token-ttl", "2"}};
  Client client{service.port()};
};

TEST_F(AuthTest, SignUpSignInRenewAndSignOut) {
  // The email is sent with surrounding spaces and capital letters so that the answer can show it
  // trimmed and lower-cased.
  auto reg = client.post("/api/v1/auth/register", {{"name", "Ada Lovelace"},
                                                   {"email", "  Ada@Example.COM "},
                                                   {"password", "analytical engine"}});
  ASSERT_EQ(reg.status, 201u) << reg.body;
  EXPECT_EQ(reg.data()["email"], "ada@example.com");
  // The registration answer reports its own expires_in_seconds of 600. This is independent of the
  // 2-second access-token lifetime set on the fixture.
  EXPECT_EQ(reg.data()["expires_in_seconds"], 600);

  const auto code = latest_code(client, "ada@example.com");
  // Codes are eight characters long, and the split below depends on that: it takes four characters
  // on each side of the dash.
  ASSERT_EQ(code.size(), 8u);
  // A code typed in lower case with its dash still counts.
  const auto typed = code.substr(0, 4) + "-" + code.substr(4);
  std::string lower = typed;
  // The cast to unsigned char keeps std::tolower defined for bytes above 127. For example,
  // "AB12CD34" becomes "AB12-CD34" above and "ab12-cd34" here.
  for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  auto verified =
      client.post("/api/v1/auth/verify-otp", {{"email", "ada@example.com"}, {"code", lower}});
  ASSERT_EQ(verified.status, 200u) << verified.body;
  const auto session = verified.data();
  // This matches the --access-token-ttl of 2 given to the fixture.
  EXPECT_EQ(session["expires_in"], 2);
  EXPECT_EQ(session["user"]["email"], "ada@example.com");
  EXPECT_EQ(session["user"]["first_name"], "Ada");
  // Only the presence of created_at is checked, not its format.
  EXPECT_FALSE(session["user"]["created_at"].get<std::string>().empty());

  // A separate sign-in opens a second session alongside the one that verification returned.
  auto login = client.post("/api/v1/auth/login",
                           {{"email", "ada@example.com"}, {"password", "analytical engine"}});
  ASSERT_EQ(login.status, 200u);
  const auto access = login.data()["access_token"].get<std::string>();
  const auto refresh = login.data()["refresh_token"].get<std::string>();
  EXPECT_EQ(access.size(), 43u);  // 256 random bits
  auto me = client.get("/api/v1/me", access);
  ASSERT_EQ(me.status, 200u);
  EXPECT_EQ(me.data()["profile"]["last_name"], "Lovelace");

  // The access token dies with its lifetime; renewal brings a new pair.
  std::this_thread::sleep_for(std::chrono::milliseconds(2200));
  // 2200 ms is the 2-second lifetime plus 200 ms of margin, so the old access token must be
  // refused by now.
  EXPECT_EQ(client.get("/api/v1/me", access).status, 401u);
  auto renewed = client.post("/api/v1/auth/refresh", {{"refresh_token", refresh}});
  ASSERT_EQ(renewed.status, 200u) << renewed.body;
  const auto access2 = renewed.data()["access_token"].get<std::string>();
  const auto refresh2 = renewed.data()["refresh_token"].get<std::string>();
  // Renewal rotates the refresh token as well as the access token.
  EXPECT_NE(refresh2, refresh);
  EXPECT_EQ(client.get("/api/v1/me", access2).status, 200u);

  // A spent refresh token is refused.
  auto reused = client.post("/api/v1/auth/refresh", {{"refresh_token", refresh}});
  EXPECT_EQ(reused.status, 401u);
  EXPECT_EQ(reused.code(), "INVALID_REFRESH_TOKEN");

  // Signing out ends the session: its access and refresh tokens stop working.
  EXPECT_EQ(client.post("/api/v1/auth/logout", nullptr, access2).status, 200u);
  EXPECT_EQ(client.get("/api/v1/me", access2).status, 401u);
  EXPECT_EQ(client.post("/api/v1/auth/refresh", {{"refresh_token", refresh2}}).status, 401u);
}

// Both refusals must share status, code and message, so the answer does not reveal whether the
// address has an account.
TEST_F(AuthTest, WrongPasswordAndUnknownAccountLookAlike) {
  sign_up(client, "bo@example.com", "Bo", "right password");
  auto wrong = client.post("/api/v1/auth/login",
                           {{"email", "bo@example.com"}, {"password", "wrong password"}});
  auto unknown = client.post("/api/v1/auth/login",
                             {{"email", "nobody@example.com"}, {"password", "whatever1"}});
  // The braced list copies both responses into an initializer_list so that one loop checks them
  // alike.
  for (const auto& r : {wrong, unknown}) {
    EXPECT_EQ(r.status, 401u);
    EXPECT_EQ(r.code(), "UNAUTHORIZED");
  }
  EXPECT_EQ(wrong.json()["error"]["message"], unknown.json()["error"]["message"]);
}

// Sets up one finished account and one sign-up left unverified. Each case then checks the error
// code and a phrase from the message, since the screens search for that phrase.
TEST_F(AuthTest, SignUpRefusalsCarryThePhrasesTheScreensLookFor) {
  sign_up(client, "taken@example.com");
  client.post("/api/v1/auth/register",
              {{"name", "Cy"}, {"email", "pending@example.com"}, {"password", "password one"}});
  // 73 bytes is one past the 72-byte limit that the refusal names.
  const std::string long_password(73, 'x');
  const auto emoji = [](int n) {
    std::string s;
    // Nineteen of these make 76 bytes, which is over 72 even though it is only 19 characters.
    // Eight of them make 32 bytes.
    for (int i = 0; i < n; ++i) s += "\xF0\x9F\x98\x80";  // 4 bytes each
    return s;
  };
  struct Case {
    const char* what;
    const char* path;
    Json body;
    std::string code;
    std::string phrase;
  };
  const Case cases[] = {
      {"existing account",
       "/api/v1/auth/register",
       {{"name", "X"}, {"email", "taken@example.com"}, {"password", "password one"}},
       "REGISTRATION_FAILED",
       "already exists"},
      {"sign-up in progress",
       "/api/v1/auth/register",
       {{"name", "X"}, {"email", "pending@example.com"}, {"password", "password two"}},
       "REGISTRATION_FAILED",
       "already sent"},
      {"too long",
       "/api/v1/auth/register",
       {{"name", "X"}, {"email", "long@example.com"}, {"password", long_password}},
       "REGISTRATION_FAILED",
       "72 bytes"},
      {"emoji count bytes",
       "/api/v1/auth/register",
       {{"name", "X"}, {"email", "emoji@example.com"}, {"password", emoji(19)}},
       "REGISTRATION_FAILED",
       "72 bytes"},
      {"wrong code",
       "/api/v1/auth/verify-otp",
       {{"email", "pending@example.com"}, {"code", "ZZZZ0000"}},
       "VERIFICATION_FAILED",
       "invalid verification code"},
      {"no sign-up",
       "/api/v1/auth/verify-otp",
       {{"email", "ghost@example.com"}, {"code", "ABCD1234"}},
       "VERIFICATION_FAILED",
       "not found"},
      {"resend for a stranger",
       "/api/v1/auth/resend-otp",
       {{"email", "ghost@example.com"}},
       "RESEND_VERIFICATION_FAILED",
       "not found"},
      {"short password",
       "/api/v1/auth/register",
       {{"name", "X"}, {"email", "short@example.com"}, {"password", "short"}},
       "INVALID_REQUEST_BODY",
       "at least 8"},
  };
  // Only the error code and the phrase are compared here; the status is not checked.
  for (const auto& c : cases) {
    auto r = client.post(c.path, c.body);
    EXPECT_EQ(r.code(), c.code) << c.what << ": " << r.body;
    EXPECT_NE(r.json()["error"]["message"].get<std::string>().find(c.phrase), std::string::npos)
        << c.what << ": " << r.body;
  }
  // Eight emoji are 32 bytes: accepted.
  EXPECT_EQ(client
                .post("/api/v1/auth/register",
                      {{"name", "E"}, {"email", "emoji8@example.com"}, {"password", emoji(8)}})
                .status,
            201u);
}

// The resend may or may not produce a different code, so the first code is tried only when it
// changed.
TEST_F(AuthTest, ResendReplacesTheCodeAndTooManyWrongTriesSpendIt) {
  client.post("/api/v1/auth/register",
              {{"name", "Di"}, {"email", "di@example.com"}, {"password", "password one"}});
  const auto first = latest_code(client, "di@example.com");
  ASSERT_EQ(client.post("/api/v1/auth/resend-otp", {{"email", "di@example.com"}}).status, 200u);
  const auto second = latest_code(client, "di@example.com");
  if (first != second) {
    auto old =
        client.post("/api/v1/auth/verify-otp", {{"email", "di@example.com"}, {"code", first}});
    EXPECT_EQ(old.code(), "VERIFICATION_FAILED");
  }
  // Five wrong tries spend the current code; the answers to these tries are not checked.
  for (int i = 0; i < 5; ++i) {
    client.post("/api/v1/auth/verify-otp", {{"email", "di@example.com"}, {"code", "WRONG000"}});
  }
  // Even the right, current code is now refused, with a message containing "expired".
  auto late =
      client.post("/api/v1/auth/verify-otp", {{"email", "di@example.com"}, {"code", second}});
  EXPECT_NE(late.json()["error"]["message"].get<std::string>().find("expired"), std::string::npos)
      << late.body;
}

TEST_F(AuthTest, ForgotAndResetPassword) {
  auto account = sign_up(client, "eve@example.com", "Eve", "first password");
  // Unknown addresses get the same answer and no mail.
  auto stranger = client.post("/api/v1/auth/forgot-password", {{"email", "nobody@example.com"}});
  EXPECT_EQ(stranger.status, 200u);
  // The stranger's address must have no code at all.
  EXPECT_EQ(latest_code(client, "nobody@example.com"), "");

  ASSERT_EQ(client.post("/api/v1/auth/forgot-password", {{"email", "eve@example.com"}}).status,
            200u);
  const auto code = latest_code(client, "eve@example.com");
  // A wrong code is refused without spending the right one, which still works below.
  auto wrong = client.post(
      "/api/v1/auth/reset-password",
      {{"email", "eve@example.com"}, {"code", "AAAA0000"}, {"new_password", "second password"}});
  EXPECT_EQ(wrong.code(), "RESET_PASSWORD_FAILED");
  EXPECT_NE(wrong.body.find("invalid reset code"), std::string::npos);
  auto reset = client.post(
      "/api/v1/auth/reset-password",
      {{"email", "eve@example.com"}, {"code", code}, {"new_password", "second password"}});
  ASSERT_EQ(reset.status, 200u) << reset.body;
  // The old session and password are gone; the new password works; the code is spent.
  EXPECT_EQ(client.get("/api/v1/me", account.access_token).status, 401u);
  EXPECT_EQ(client
                .post("/api/v1/auth/login",
                      {{"email", "eve@example.com"}, {"password", "first password"}})
                .status,
            401u);
  EXPECT_EQ(client
                .post("/api/v1/auth/login",
                      {{"email", "eve@example.com"}, {"password", "second password"}})
                .status,
            200u);
  // Reusing the spent code is answered as though no reset were pending.
  auto again = client.post(
      "/api/v1/auth/reset-password",
      {{"email", "eve@example.com"}, {"code", code}, {"new_password", "third password"}});
  EXPECT_NE(again.body.find("not found"), std::string::npos) << again.body;
}

// Access tokens of the usual lifetime, so the tokens of signed-in devices outlive the test.
class PasswordChangeTest : public ::testing::Test {
 protected:
  ServiceProcess service;
  Client client{service.port()};
};

// Gus has two sessions: the laptop from sign-up and the phone from a second login. Hal has a
// separate account. Which sessions survive a reset depends on whose token is sent with it.
TEST_F(PasswordChangeTest, SignedInChangeKeepsOnlyTheCallersSession) {
  auto laptop = sign_up(client, "gus@example.com", "Gus", "first password");
  auto phone_login = client.post("/api/v1/auth/login",
                                 {{"email", "gus@example.com"}, {"password", "first password"}});
  ASSERT_EQ(phone_login.status, 200u);
  const auto phone_refresh = phone_login.data()["refresh_token"].get<std::string>();
  const auto phone_access = phone_login.data()["access_token"].get<std::string>();
  auto other = sign_up(client, "hal@example.com", "Hal", "hal password");

  ASSERT_EQ(client.post("/api/v1/auth/forgot-password", {{"email", "gus@example.com"}}).status,
            200u);
  const auto code = latest_code(client, "gus@example.com");
  // change attaches the given token to the reset request, so each call can act as a different
  // device or account.
  const auto change = [&](const std::string& with_code, const std::string& password,
                          const std::string& token) {
    return client.post(
        "/api/v1/auth/reset-password",
        {{"email", "gus@example.com"}, {"code", with_code}, {"new_password", password}}, token);
  };
  struct Refusal {
    const char* what;
    std::string code;
    std::string password;
    std::string token;
    unsigned status;
    std::string error;
    std::string phrase;
  };
  // All of these are sent before the real change, and most of them carry the real code. They must
  // therefore leave the code unspent and every session live.
  const Refusal refusals[] = {
      {"wrong code", "AAAA0000", "second password", laptop.access_token, 400,
       "RESET_PASSWORD_FAILED", "invalid reset code"},
      {"weak password", code, "short", laptop.access_token, 400, "INVALID_REQUEST_BODY",
       "at least 8"},
      {"too long", code, std::string(73, 'x'), laptop.access_token, 400, "RESET_PASSWORD_FAILED",
       "72 bytes"},
      // A stale token is refused before the code is used, so the same code works after renewal.
      {"unknown token", code, "second password", "not-a-token", 401, "UNAUTHORIZED", "token"},
  };
  for (const auto& r : refusals) {
    auto answer = change(r.code, r.password, r.token);
    EXPECT_EQ(answer.status, r.status) << r.what << ": " << answer.body;
    EXPECT_EQ(answer.code(), r.error) << r.what;
    EXPECT_NE(answer.body.find(r.phrase), std::string::npos) << r.what << ": " << answer.body;
  }
  // Nothing above changed the password or ended a session.
  EXPECT_EQ(client.get("/api/v1/me", phone_access).status, 200u);

  // This is the real change, made with the laptop's token. The code still works because none of
  // the refusals above spent it.
  auto changed = change(code, "second password", laptop.access_token);
  ASSERT_EQ(changed.status, 200u) << changed.body;
  // The laptop that made the change stays signed in and can still renew.
  EXPECT_EQ(client.get("/api/v1/me", laptop.access_token).status, 200u);
  EXPECT_EQ(client.post("/api/v1/auth/refresh", {{"refresh_token", laptop.refresh_token}}).status,
            200u);
  // The phone is signed out: its access token and its refresh token are both refused.
  EXPECT_EQ(client.get("/api/v1/me", phone_access).status, 401u);
  EXPECT_EQ(client.post("/api/v1/auth/refresh", {{"refresh_token", phone_refresh}}).code(),
            "INVALID_REFRESH_TOKEN");
  // Hal's session is untouched by Gus's change.
  EXPECT_EQ(client.get("/api/v1/me", other.access_token).status, 200u);

  // Someone else's token does not shield the account's sessions: the reset ends them all.
  ASSERT_EQ(client.post("/api/v1/auth/forgot-password", {{"email", "gus@example.com"}}).status,
            200u);
  // A fresh code is needed because the first one was spent by the change above.
  auto by_other =
      change(latest_code(client, "gus@example.com"), "third password", other.access_token);
  ASSERT_EQ(by_other.status, 200u) << by_other.body;
  // This time the laptop is signed out too, even though it made the earlier change.
  EXPECT_EQ(client.get("/api/v1/me", laptop.access_token).status, 401u);
  EXPECT_EQ(client.get("/api/v1/me", other.access_token).status, 200u);
}

// Profile edits are trimmed, settings patches merge only at the top level, and a deletion is
// undone by signing in again.
TEST_F(AuthTest, ProfileSettingsAndAccountDeletion) {
  auto a = sign_up(client, "fay@example.com", "Fay", "fay password");
  // " Fay " is stored as "Fay".
  auto profile =
      client.patch("/api/v1/me", {{"first_name", " Fay "}, {"last_name", "Ng"}}, a.access_token);
  ASSERT_EQ(profile.status, 200u);
  EXPECT_EQ(profile.data()["profile"]["first_name"], "Fay");
  EXPECT_EQ(profile.data()["last_name"], "Ng");

  // The first patch sets the theme and one notification; the second patch sends only
  // notifications.
  auto first =
      client.patch("/api/v1/me/settings",
                   {{"notifications", {{"reply", false}}}, {"theme", "dark"}}, a.access_token);
  ASSERT_EQ(first.status, 200u);
  auto second =
      client.patch("/api/v1/me/settings", {{"notifications", {{"stuck", true}}}}, a.access_token);
  EXPECT_EQ(second.data()["theme"], "dark");                           // other keys kept
  EXPECT_EQ(second.data()["notifications"], Json({{"stuck", true}}));  // the map is replaced whole
  EXPECT_EQ(client.get("/api/v1/me/settings", a.access_token).data(), second.data());
  // Notification values must be booleans; text such as "yes" is refused.
  EXPECT_EQ(client.patch("/api/v1/me/settings", {{"notifications", {{"x", "yes"}}}}, a.access_token)
                .code(),
            "INVALID_REQUEST_BODY");

  // Deletion demands the current password. A wrong password gets FORBIDDEN even though the token
  // itself is accepted.
  EXPECT_EQ(
      client.post("/api/v1/me/delete", {{"password", "not it at all"}}, a.access_token).code(),
      "FORBIDDEN");
  ASSERT_EQ(client.post("/api/v1/me/delete", {{"password", "fay password"}}, a.access_token).status,
            200u);
  EXPECT_EQ(client.get("/api/v1/me", a.access_token).status, 401u);
  EXPECT_EQ(client.post("/api/v1/auth/refresh", {{"refresh_token", a.refresh_token}}).status, 401u);
  // Signing in within the restore window brings the account back.
  auto back = client.post("/api/v1/auth/login",
                          {{"email", "fay@example.com"}, {"password", "fay password"}});
  // The restored account keeps its stored profile, as the last name "Ng" set earlier shows.
  ASSERT_EQ(back.status, 200u);
  EXPECT_EQ(
      client.get("/api/v1/me", back.data()["access_token"].get<std::string>()).data()["last_name"],
      "Ng");
}

}  // namespace
}  // namespace korvi::service::testing
