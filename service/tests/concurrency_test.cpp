// Many people signing in and reading their profile at the same moment each get their own answer.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

TEST(ConcurrencyTest, TwoHundredClientsSignInAndReadMe) {
  constexpr int kClients = 200;
  ServiceProcess service;
  {
    Client setup(service.port());
    for (int i = 0; i < kClients; ++i) {
      sign_up(setup, "p" + std::to_string(i) + "@example.com", "Person " + std::to_string(i),
              "password " + std::to_string(i));
    }
  }
  std::latch start(kClients);
  std::atomic<int> right = 0;
  std::vector<std::string> problems(kClients);
  {
    std::vector<std::jthread> clients;
    for (int i = 0; i < kClients; ++i) {
      clients.emplace_back([&, i] {
        const auto email = "p" + std::to_string(i) + "@example.com";
        try {
          Client client(service.port());
          start.arrive_and_wait();
          auto login =
              client.post("/api/v1/auth/login",
                          {{"email", email}, {"password", "password " + std::to_string(i)}});
          if (login.status != 200) {
            problems[i] = "login: " + login.body;
            return;
          }
          auto me = client.get("/api/v1/me", login.data()["access_token"].get<std::string>());
          if (me.status != 200 || me.data()["email"] != email ||
              me.data()["first_name"] != "Person") {
            problems[i] = "me: " + me.body;
            return;
          }
          ++right;
        } catch (const std::exception& e) {
          problems[i] = e.what();
        }
      });
    }
  }
  for (int i = 0; i < kClients; ++i) EXPECT_TRUE(problems[i].empty()) << i << ": " << problems[i];
  EXPECT_EQ(right.load(), kClients);
}

}  // namespace
}  // namespace korvi::service::testing
