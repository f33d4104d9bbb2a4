// A crash in the middle of a burst of writes loses nothing the service acknowledged.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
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

// Four writers create workspaces as fast as they can until the service is killed; a service
// restarted on the same data directory must then list every id that was answered with 201.
TEST(DurabilityTest, AcknowledgedWritesSurviveSigkill) {
  const auto dir = make_temp_dir();
  Account person;
  std::set<std::string> acknowledged;
  {
    // The data directory is made outside this block, so it outlives the killed service and the
    // restarted one reads the same data.
    ServiceProcess service({}, dir);
    Client setup(service.port());
    person = sign_up(setup, "dora@example.com", "Dora");

    std::mutex lock;
    std::atomic<bool> crashed = false;
    std::vector<std::jthread> writers;
    writers.reserve(4);
    for (int w = 0; w < 4; ++w) {
      writers.emplace_back([&, w] {
        Client client(service.port());
        for (int i = 0; !crashed; ++i) {
          try {
            auto made =
                client.post("/api/v1/organizations",
                            {{"name", numbered("w", w) + numbered("-", i)}, {"type", "TEAM"}},
                            person.access_token);
            // Only a 201 carrying an id counts as acknowledged; any other status is skipped and
            // the loop moves on to the next name.
            if (made.status != 201) continue;
            std::lock_guard guard(lock);
            acknowledged.insert(made.data()["id"].get<std::string>());
          } catch (const std::exception&) {
            return;  // the service is gone
          }
        }
      });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    // The kill comes before crashed is set, so a writer still waiting on a request fails and
    // leaves through the catch instead of counting a write whose answer never arrived.
    service.kill_hard();
    crashed = true;
  }
  // More than ten acknowledged writes shows the burst really ran before the kill, so the checks
  // after the restart are not empty.
  ASSERT_GT(acknowledged.size(), 10u);

  ServiceProcess restarted({}, dir);
  Client client(restarted.port());
  std::set<std::string> present;
  for (const auto& w : client.get("/api/v1/organizations", person.access_token).data()) {
    present.insert(w["id"].get<std::string>());
  }
  for (const auto& id : acknowledged) EXPECT_TRUE(present.count(id)) << id;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korvi::service::testing
