/*
 * Helpers that drive the running service over HTTP the way a user would, so a test reaches a
 * signed-in, paying state in a few calls. sign_up registers and then confirms with the code that
 * latest_code reads from the dev outbox. create_workspace, create_bot and paid_workspace use the
 * access token of the Account it returns, and paid_workspace hands off to pay_for_plan, which
 * follows the checkout address through path_of. Failed steps are recorded with non-fatal
 * expectations, so later calls still run and missing reply fields come back as empty strings.
 */
#include "support/flows.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "db/database.hpp"
#include "db/query.hpp"

namespace korvi::service::testing {

std::string latest_code(Client& client, const std::string& email) {
  const auto mails = client.get("/dev/outbox").data();
  // Matches two groups of four capitals or digits joined by a dash; a subject holding "AB12-CD34"
  // yields "AB12CD34", the dashless form the verify call is sent.
  static const std::regex code(R"(([A-Z0-9]{4})-([A-Z0-9]{4}))");
  for (const auto& mail : mails) {
    // Only mails to this address count; the first matching subject in outbox order is returned,
    // and "" when none carries a code.
    if (mail["to"] != email) continue;
    std::smatch m;
    const auto subject = mail["subject"].get<std::string>();
    if (std::regex_search(subject, m, code)) return m[1].str() + m[2].str();
  }
  return "";
}

Account sign_up(Client& client, const std::string& email, const std::string& name,
                const std::string& password) {
  auto reg = client.post("/api/v1/auth/register",
                         {{"name", name}, {"email", email}, {"password", password}});
  // Non-fatal: if registering fails the verify call still runs, and the fields read from its reply
  // fall back to "".
  EXPECT_EQ(reg.status, 201u) << reg.body;
  auto verified = client.post("/api/v1/auth/verify-otp",
                              {{"email", email}, {"code", latest_code(client, email)}});
  EXPECT_EQ(verified.status, 200u) << verified.body;
  const auto data = verified.data();
  // The user id sits one level down, under "user"; a reply without either gives "".
  return {email, password, data.value("access_token", ""), data.value("refresh_token", ""),
          data.value("user", Json::object()).value("id", "")};
}

std::string create_workspace(Client& client, const Account& owner, const std::string& name,
                             const std::string& type) {
  auto made =
      client.post("/api/v1/organizations", {{"name", name}, {"type", type}}, owner.access_token);
  EXPECT_EQ(made.status, 201u) << made.body;
  return made.data().value("id", "");
}

std::string create_bot(Client& client, const Account& who, const std::string& org,
                       const std::string& name, const std::string& title,
                       const std::string& instruction) {
  auto made =
      client.post("/api/v1/agents",
                  {{"org_id", org}, {"name", name}, {"title", title}, {"instruction", instruction}},
                  who.access_token);
  EXPECT_EQ(made.status, 201u) << made.body;
  return made.data().value("id", "");
}

std::string org_path(const std::string& org, const std::string& rest) {
  return "/api/v1/organizations/" + org + rest;
}

std::string path_of(const std::string& url) {
  const auto scheme = url.find("://");
  const auto slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  return slash == std::string::npos ? "/" : url.substr(slash);
}

std::string pay_for_plan(Client& client, const Account& owner, const std::string& org,
                         const std::string& plan, int seats) {
  auto started =
      client.post(org_path(org, "/billing/checkout"),
                  {{"plan_id", plan}, {"seats", seats}, {"country", "US"}}, owner.access_token);
  EXPECT_EQ(started.status, 201u) << started.body;
  auto url = started.data().value("checkout_url", "");
  // The checkout page must load before its form is posted to the same path plus "/pay", with an
  // empty form body.
  auto page = client.get(path_of(url));
  EXPECT_EQ(page.status, 200u);
  auto paid =
      client.send("POST", path_of(url) + "/pay", "", "", "application/x-www-form-urlencoded");
  EXPECT_EQ(paid.status, 200u) << paid.body;
  // Success is read from the redirect text in the page body, not only from the status.
  EXPECT_NE(paid.body.find("korvi://billing?status=succeeded"), std::string::npos);
  return url;
}

void edit_database(const ServiceProcess& service, const std::string& sql, const std::string& arg) {
  auto db = db::Database::open((service.data_dir() / "korvi.sqlite3").string());
  // A fatal assertion in a void helper returns from this helper only; the calling test is marked
  // failed but keeps running.
  ASSERT_TRUE(db) << db.error().message;
  auto conn = (*db)->connection();
  ASSERT_TRUE(conn) << conn.error().message;
  auto done = db::run(**conn, sql, arg);
  ASSERT_TRUE(done) << done.error().message;
}

std::string paid_workspace(Client& client, const Account& owner, const std::string& name,
                           const std::string& type, int seats) {
  auto org = create_workspace(client, owner, name, type);
  // An INDIVIDUAL workspace buys solo-monthly for one seat whatever `seats` says; any other type
  // buys team-monthly for `seats`.
  pay_for_plan(client, owner, org, type == "INDIVIDUAL" ? "solo-monthly" : "team-monthly",
               type == "INDIVIDUAL" ? 1 : seats);
  return org;
}

}  // namespace korvi::service::testing
