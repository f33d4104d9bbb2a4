#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "korvi/common/result.hpp"
#include "live/peer.hpp"

namespace korvi::service::live {

/// Fans events out to the live sockets of workspaces and of people. It knows nothing of what the
/// events mean: each area publishes its own, and whether someone still belongs to a workspace is
/// asked of the function handed in at construction.
class Broadcaster {
 public:
  /// The people who may hear a workspace's events right now.
  using Members = std::function<Result<std::vector<std::string>>(const std::string& org_id)>;

  explicit Broadcaster(Members members);

  /// Sends `user_id`'s connection `peer` the events of `org_id` from now on.
  void subscribe(const std::string& org_id, const std::string& user_id,
                 const std::shared_ptr<Peer>& peer);
  /// Sends `frame` (its `org_id` is set here) to every subscriber of the workspace who is still
  /// one of its members.
  void publish(const std::string& org_id, nlohmann::json frame);

  /// Remembers `peer` as one of `user_id`'s connections, for frames meant for the person.
  void attach(const std::string& user_id, const std::shared_ptr<Peer>& peer);
  /// Sends `frame` to every connection of the person.
  void send_to_person(const std::string& user_id, const nlohmann::json& frame);

 private:
  struct Subscriber {
    std::string user_id;
    std::weak_ptr<Peer> peer;
  };

  Members members_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::vector<Subscriber>> subscribers_;
  std::unordered_map<std::string, PeerList> person_peers_;
};

}  // namespace korvi::service::live
