// Many people signing in and reading their profile at the same moment each get their own answer.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

// Appends a number; written out because GCC 12 at -O3 misreports "literal" + std::to_string().
std::string numbered(std::string prefix, int n) {
  prefix += std::to_string(n);
  return prefix;
}

// Signs up 200 people through one client, then gives each a thread with its own client that logs
// in and reads /api/v1/me, all released at the same moment.
TEST(ConcurrencyTest, TwoHundredClientsSignInAndReadMe) {
  constexpr int kClients = 200;
  ServiceProcess service;
  {
    Client setup(service.port());
    for (int i = 0; i < kClients; ++i) {
      sign_up(setup, numbered("p", i) + "@example.com", numbered("Person ", i),
              numbered("password ", i));
    }
  }
  // The latch needs one arrival per thread, so arrive_and_wait lets no login out until all 200
  // clients have connected and the requests land together instead of trickling in as threads
  // start.
  std::latch start(kClients);
  std::atomic<int> right = 0;
  // Each thread writes only its own slot, so the vector needs no lock; an empty entry means that
  // client got its own answer.
  std::vector<std::string> problems(kClients);
  {
    // The jthreads join when this vector leaves the block, so problems and right are read only
    // after every thread has finished.
    std::vector<std::jthread> clients;
    clients.reserve(kClients);
    for (int i = 0; i < kClients; ++i) {
      clients.emplace_back([&, i] {
        const auto email = numbered("p", i) + "@example.com";
        try {
          Client client(service.port());
          start.arrive_and_wait();
          auto login = client.post("/api/v1/auth/login",
                                   {{"email", email}, {"password", numbered("password ", i)}});
          if (login.status != 200) {
            problems[i] = "login: " + login.body;
            return;
          }
          auto me = client.get("/api/v1/me", login.data()["access_token"].get<std::string>());
          // Email and first name must be this caller's own; the name given at sign-up is "Person "
          // plus the number, and only its first word is expected back as first_name.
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
