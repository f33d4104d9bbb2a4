#pragma once

// clang-format off
// Boost 1.74's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>
#include <boost/asio/awaitable.hpp>
// clang-format on
#include <atomic>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <chrono>

namespace korvi::service::chat {

/// Waits `pause` on `timer` between a turn's frames and answers whether the turn may go on. A
/// pause of zero still yields, so a long reply at full speed lets the strand's other work through.
boost::asio::awaitable<bool> paced_wait(boost::asio::strand<boost::asio::any_io_executor>& strand,
                                        boost::asio::steady_timer& timer,
                                        std::chrono::milliseconds pause,
                                        const std::atomic<bool>& stopped);

}  // namespace korvi::service::chat
