#pragma once

#include <string>
#include <string_view>

#include "chat/bot_engine.hpp"
#include "core/services.hpp"

namespace korvi::service::computers {
class Computers;
}
namespace korvi::service::apps {
class AppServers;
}
namespace korvi::service::routines {
class Scheduler;
}

namespace korvi::service::demo {

// The practice bot speaks the engine interface the chat owns.
using chat::BotEngine;
using chat::BotProfile;
using chat::InputAnswer;
using chat::TurnEnd;
using chat::TurnIo;
using chat::TurnRequest;

/// The practice bot of the local service: no model behind it. It answers from the message and the
/// bot's instructions, and messages starting with "/demo" make it show every kind of frame.
class DemoBot : public BotEngine {
 public:
  /// The showcases that write pages do so through `services`, which must outlive the bot.
  /// The browsing showcase opens tabs on the workspace's computer through `computers`, and the
  /// app showcases call the workspace's app servers through `apps`.
  explicit DemoBot(Services& services, computers::Computers* computers = nullptr,
                   apps::AppServers* apps = nullptr)
      : svc_(&services), computers_(computers), apps_(apps) {}

  boost::asio::awaitable<TurnEnd> reply(const TurnRequest& request, TurnIo& io) override;

  /// Routines the bot sets up in a chat are planned by `scheduler`, which runs this bot and so is
  /// made after it; until then the bot says it cannot set routines up.
  void set_scheduler(routines::Scheduler* scheduler) { scheduler_ = scheduler; }

 private:
  Services* svc_;
  computers::Computers* computers_;
  apps::AppServers* apps_;
  routines::Scheduler* scheduler_ = nullptr;
};

/// Streams `text` as `delta` frames of one word each at the turn's pace; false when stopped.
boost::asio::awaitable<bool> stream_text(TurnIo& io, std::string_view text);

/// The reply to an ordinary message: who the bot is, what it was told and what it heard.
std::string plain_reply(const TurnRequest& request);

/// At most `bytes` bytes of `text`, never cutting a UTF-8 sequence, with "…" when cut.
std::string clip(std::string_view text, std::size_t bytes);

/// The scripted showcases behind "/demo <what>"; each streams its whole reply.
boost::asio::awaitable<TurnEnd> demo_steps(const TurnRequest& request, TurnIo& io);
boost::asio::awaitable<TurnEnd> demo_tools(const TurnRequest& request, TurnIo& io);
boost::asio::awaitable<TurnEnd> demo_permission(const TurnRequest& request, TurnIo& io);
boost::asio::awaitable<TurnEnd> demo_payment(const TurnRequest& request, TurnIo& io);
boost::asio::awaitable<TurnEnd> demo_question(const TurnRequest& request, TurnIo& io);
boost::asio::awaitable<TurnEnd> demo_ask(const TurnRequest& request, TurnIo& io);
boost::asio::awaitable<TurnEnd> demo_app(const TurnRequest& request, TurnIo& io);
/// A page card for a checklist the bot really writes, and a memory suggestion.
boost::asio::awaitable<TurnEnd> demo_card(const TurnRequest& request, TurnIo& io, Services& svc);
/// How a turn ends when the pages store refused the bot's write.
TurnEnd page_error();
/// Writes a new page for the bot and answers the card frame that shows it; null when the store
/// refused the page.
Json new_page_card(Services& svc, const BotProfile& bot, const std::string& call_id,
                   std::string title, std::string content);
boost::asio::awaitable<TurnEnd> demo_file(const TurnRequest& request, TurnIo& io);
boost::asio::awaitable<TurnEnd> demo_error(const TurnRequest& request, TurnIo& io);
boost::asio::awaitable<TurnEnd> demo_long(const TurnRequest& request, TurnIo& io);
/// Replies with the message's text after "/demo echo ", as it stands: any reply a test needs drawn.
boost::asio::awaitable<TurnEnd> demo_echo(const TurnRequest& request, TurnIo& io);
/// Rich replies: code blocks, math, a diagram, charts, and all of them with a table and lists.
boost::asio::awaitable<TurnEnd> demo_code(const TurnRequest& request, TurnIo& io);
boost::asio::awaitable<TurnEnd> demo_math(const TurnRequest& request, TurnIo& io);
boost::asio::awaitable<TurnEnd> demo_diagram(const TurnRequest& request, TurnIo& io);
boost::asio::awaitable<TurnEnd> demo_chart(const TurnRequest& request, TurnIo& io);
boost::asio::awaitable<TurnEnd> demo_rich(const TurnRequest& request, TurnIo& io);
/// Two steps and six tool calls that all succeed before the answer.
boost::asio::awaitable<TurnEnd> demo_busy(const TurnRequest& request, TurnIo& io);
/// A saved-memory card and a suggestion to change a memory.
boost::asio::awaitable<TurnEnd> demo_memory(const TurnRequest& request, TurnIo& io);
/// A sample file of every kind a chat previews, or of the one kind named after "/demo files".
boost::asio::awaitable<TurnEnd> demo_files(const TurnRequest& request, TurnIo& io);
/// Pages the bot writes during the turn: a plan, a tracker it ticks off as it works, and one more
/// tick on a page named after "/demo tick ", so a change can land while someone edits the page.
boost::asio::awaitable<TurnEnd> demo_page(const TurnRequest& request, TurnIo& io, Services& svc);
boost::asio::awaitable<TurnEnd> demo_tracker(const TurnRequest& request, TurnIo& io, Services& svc);
boost::asio::awaitable<TurnEnd> demo_tick(const TurnRequest& request, TurnIo& io, Services& svc);
/// The address after "/demo browse" (empty for the service's own page), when the message asks
/// the bot to browse.
std::optional<std::string> browse_request(std::string_view text);
/// Opens the address in the bot's own tab on its workspace's computer, as a `browser_` tool.
boost::asio::awaitable<TurnEnd> demo_browse(const TurnRequest& request, TurnIo& io, Services& svc,
                                            computers::Computers& computers, std::string typed);
/// Whether the message asks the bot to set up a routine ("/demo routine [name]").
bool routine_request(std::string_view text);
/// Sets up a weekday-morning routine for the bot, as a tool step, and says when it runs.
boost::asio::awaitable<TurnEnd> demo_routine(const TurnRequest& request, TurnIo& io, Services& svc,
                                             routines::Scheduler& scheduler);
/// In a group chat, hands the conversation to the bot named after "/demo handoff ".
boost::asio::awaitable<TurnEnd> demo_handoff(const TurnRequest& request, TurnIo& io);

}  // namespace korvi::service::demo
