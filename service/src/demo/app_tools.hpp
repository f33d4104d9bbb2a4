#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "demo/bot.hpp"

namespace korvi::service::apps {
class AppServers;
}

namespace korvi::service::demo {

/// A message that asks the bot to use one of its apps.
struct AppUse {
  std::string app;        ///< The app's id, key or name as written.
  std::string tool;       ///< Empty: the person asked what the app offers.
  std::string arguments;  ///< A JSON object as written, or empty for none.
  bool plain = false;     ///< Said in plain words rather than as a practice prompt.
};

/// The app use a message asks for: "/demo app <app> <tool> [json arguments]", or plain requests
/// that clearly name a tool ("remember that …", "what do you remember", "list the files").
std::optional<AppUse> app_request(std::string_view text);

/// Calls the tool on the bot's app as a tool step: the connection card when the bot cannot use
/// the app yet, a permission request unless the bot may use it without asking, and the app's
/// answer in the reply.
boost::asio::awaitable<TurnEnd> demo_app_use(const TurnRequest& request, TurnIo& io, Services& svc,
                                             apps::AppServers& servers, AppUse use);

}  // namespace korvi::service::demo
