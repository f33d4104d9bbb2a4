#pragma once

#include <string_view>

#include "db/sqlite.hpp"

namespace korvi::service::dev {

/// Queues an email; nothing is sent, the dev mail page and /dev/outbox show the queue.
Result<void> queue_mail(db::Connection& c, std::string_view to, std::string_view subject,
                        std::string_view body);

}  // namespace korvi::service::dev
