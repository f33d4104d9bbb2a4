#include "computers/computers.hpp"

#include <csignal>

namespace korvi::service::computers {

Computers::Computers(boost::asio::any_io_executor executor, Services& services, Settings settings,
                     bool enabled)
    : executor_(std::move(executor)),
      services_(services),
      settings_(std::move(settings)),
      enabled_(enabled) {
  // A browser or shell that ends while being written to must fail that write, not end the
  // service: sockets never raise the signal, but pipes and terminals do.
  if (enabled_) std::signal(SIGPIPE, SIG_IGN);
}

Computers::~Computers() {
  for (auto& [org, computer] : computers_) computer->turn_off();
}

std::shared_ptr<Computer> Computers::of(const std::string& org_id) {
  std::lock_guard lock(mutex_);
  auto& computer = computers_[org_id];
  if (!computer) computer = std::make_shared<Computer>(executor_, org_id, settings_);
  return computer;
}

}  // namespace korvi::service::computers
