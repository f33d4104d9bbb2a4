// The practice bot's browsing: "/demo browse <address>" opens the address in the bot's own tab on
// the workspace's computer, waits while a person has taken the tab over, and reads the page.
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "agents/store.hpp"
#include "computers/computers.hpp"
#include "computers/input.hpp"
#include "core/text.hpp"
#include "demo/bot.hpp"

namespace korvi::service::demo {

namespace asio = boost::asio;

namespace {

constexpr std::string_view kPrefix = "/demo browse";
// How often the bot looks whether the person has handed its tab back.
constexpr auto kControlCheck = std::chrono::milliseconds(200);

// The computer of the bot's workspace, when computers are on.
std::shared_ptr<computers::Computer> computer_of(Services& svc, computers::Computers& all,
                                                 const std::string& bot_id) {
  if (!all.enabled()) return nullptr;
  auto conn = svc.db.connection();
  if (!conn) return nullptr;
  auto bot = agents::find_agent(**conn, bot_id);
  if (!bot || !*bot) return nullptr;
  return all.of((*bot)->org_id);
}

}  // namespace

std::optional<std::string> browse_request(std::string_view text) {
  if (ascii_lower(text.substr(0, kPrefix.size())) != kPrefix) return std::nullopt;
  return std::string(trim(text.substr(kPrefix.size())));
}

asio::awaitable<TurnEnd> demo_browse(const TurnRequest& request, TurnIo& io, Services& svc,
                                     computers::Computers& all, std::string typed) {
  auto address = computers::web_address(typed.empty() ? svc.base_url : typed);
  if (!address) {
    co_await stream_text(io, address.error().message + " Try /demo browse https://example.com.");
    co_return TurnEnd{};
  }
  auto computer = computer_of(svc, all, request.bot.id);
  if (!computer) {
    co_await stream_text(io, "Computers aren't set up on this server, so I can't open a browser.");
    co_return TurnEnd{};
  }
  const auto open = io.new_call_id();
  io.send({{"type", "tool_start"},
           {"call_id", open},
           {"tool", "browser_open"},
           {"name", "Open page"},
           {"label", "Opening " + clip(*address, 120)}});
  auto tab = co_await computer->open_tab(request.bot.id, request.bot.name, *address);
  if (!tab) {
    io.send(
        {{"type", "tool_end"}, {"call_id", open}, {"tool", "browser_open"}, {"status", "error"}});
    co_await stream_text(io, "I couldn't open the page: " + tab.error().message);
    co_return TurnEnd{};
  }
  io.send({{"type", "tool_end"}, {"call_id", open}, {"tool", "browser_open"}, {"status", "ok"}});
  if (const bool more = co_await io.pause(io.pace() * 20); !more) co_return TurnEnd{};

  // While a person drives the tab, the bot keeps its hands off and waits for it back.
  const auto read = io.new_call_id();
  io.send({{"type", "tool_start"},
           {"call_id", read},
           {"tool", "browser_read"},
           {"name", "Read page"},
           {"label", "Reading the page"}});
  while (computer->person_in_control(*tab)) {
    if (const bool more = co_await io.pause(kControlCheck); !more) co_return TurnEnd{};
  }
  io.send({{"type", "tool_end"}, {"call_id", read}, {"tool", "browser_read"}, {"status", "ok"}});
  co_await stream_text(io, "I opened " + clip(*address, 200) +
                               " in my tab on your computer. Open the preview to watch it, or "
                               "take over to click and type yourself.");
  co_return TurnEnd{};
}

}  // namespace korvi::service::demo
