#include "computers/computers.hpp"

#include <chrono>
#include <csignal>
#include <iostream>
#include <vector>

#include "core/time.hpp"
#include "usage/hours.hpp"

namespace korvi::service::computers {
namespace {

// Whether the workspace has computer time left this month; a failed check counts as none, so a
// database fault never lets computers run unmetered.
bool hours_left(Services& services, const std::string& org_id) {
  auto conn = services.db.connection();
  if (!conn) return false;
  auto left = usage::computer_seconds_left(**conn, services.config, org_id, now_ms());
  if (!left) std::cerr << "computers: hours of " << org_id << " not read\n";
  return left && *left > 0;
}

}  // namespace

Computers::Computers(boost::asio::any_io_executor executor, Services& services, Settings settings,
                     bool enabled)
    : executor_(std::move(executor)),
      services_(services),
      settings_(std::move(settings)),
      enabled_(enabled),
      settle_timer_(executor_) {
  // A browser or shell that ends while being written to must fail that write, not end the
  // service: sockets never raise the signal, but pipes and terminals do.
  if (enabled_) std::signal(SIGPIPE, SIG_IGN);
  if (enabled_) arm_settle_timer();
}

Computers::~Computers() {
  // Ending the service must not fail on a timer that cannot be cancelled: there is nothing left
  // to settle for.
  try {
    settle_timer_.cancel();
  } catch (const std::exception& e) {
    std::cerr << "computers: " << e.what() << "\n";
  }
  for (auto& [org, computer] : computers_) computer->turn_off();
}

std::shared_ptr<Computer> Computers::of(const std::string& org_id) {
  std::lock_guard lock(mutex_);
  auto& computer = computers_[org_id];
  if (!computer) {
    computer = std::make_shared<Computer>(executor_, org_id, settings_);
    computer->set_start_gate([&services = services_, org_id]() -> std::optional<std::string> {
      if (hours_left(services, org_id)) return std::nullopt;
      return std::string(usage::computer_hours_refusal().message);
    });
  }
  return computer;
}

void Computers::settle() {
  std::vector<std::pair<std::string, std::shared_ptr<Computer>>> all;
  {
    std::lock_guard lock(mutex_);
    all.assign(computers_.begin(), computers_.end());
  }
  const auto now = now_ms();
  for (const auto& [org, computer] : all) {
    const std::string& org_id = org;
    const auto seconds = computer->take_run_seconds(now);
    if (seconds > 0) {
      auto done = services_.db.write([&](db::Connection& c) {
        return usage::record_computer(c, org_id, now - seconds * 1000, seconds);
      });
      if (!done || !*done) std::cerr << "computers: time of " << org_id << " not recorded\n";
    }
    if (computer->state() != Computer::State::kOff && !hours_left(services_, org_id)) {
      computer->turn_off();
    }
  }
}

void Computers::arm_settle_timer() {
  settle_timer_.expires_after(std::chrono::milliseconds(services_.config.computer_settle_ms));
  settle_timer_.async_wait([this](boost::system::error_code ec) {
    if (ec) return;
    settle();
    arm_settle_timer();
  });
}

}  // namespace korvi::service::computers
