#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "computers/computer.hpp"
#include "core/services.hpp"

namespace korvi::service::computers {

/// Every workspace's computer, made when first asked for. When computers are switched off for
/// the service, none is made and every call answers COMPUTER_UNAVAILABLE. A running computer
/// draws from its workspace's usage, and none starts once the month's computer hours are used.
class Computers {
 public:
  Computers(boost::asio::any_io_executor executor, Services& services, Settings settings,
            bool enabled);
  ~Computers();
  Computers(const Computers&) = delete;
  Computers& operator=(const Computers&) = delete;
  Computers(Computers&&) = delete;
  Computers& operator=(Computers&&) = delete;

  bool enabled() const { return enabled_; }
  /// The service's shared parts, for the sockets that check their callers themselves.
  Services& services() const { return services_; }
  const Settings& settings() const { return settings_; }
  /// The computer of `org_id`, which must be a workspace the caller was checked to belong to.
  std::shared_ptr<Computer> of(const std::string& org_id);

  /// Writes every computer's running time since the last settling to the usage ledger, and
  /// turns off each computer whose workspace has used up the month's computer hours. Runs every
  /// few minutes by itself.
  void settle();

 private:
  void arm_settle_timer();

  boost::asio::any_io_executor executor_;
  Services& services_;
  Settings settings_;
  bool enabled_;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Computer>, std::less<>> computers_;
  boost::asio::steady_timer settle_timer_;
};

}  // namespace korvi::service::computers
