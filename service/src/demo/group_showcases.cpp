// The practice bot's part in group chats: handing the conversation to another bot of the group.
#include <algorithm>
#include <cctype>

#include "demo/bot.hpp"

namespace korvi::service::demo {
namespace {

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

// "/demo handoff <bot>": the bot says it hands over and hands the conversation to the group's bot
// whose name the text after the word starts with (an "@" before it is allowed). The bot it hands to
// answers as usual.
boost::asio::awaitable<TurnEnd> demo_handoff(const TurnRequest& request, TurnIo& io) {
  if (request.handed_by) {
    co_await stream_text(io, plain_reply(request));
    co_return TurnEnd{};
  }
  constexpr std::string_view kPrompt = "/demo handoff";
  std::string wanted = lowered(request.text);
  wanted.erase(0, std::min(wanted.size(), wanted.find(kPrompt) + kPrompt.size()));
  wanted.erase(0, wanted.find_first_not_of(" @"));
  const BotProfile* to = nullptr;
  for (const auto& bot : request.group_bots) {
    const auto name = lowered(bot.name);
    if (bot.id == request.bot.id || name.empty() || wanted.rfind(name, 0) != 0) continue;
    if (to == nullptr || name.size() > to->name.size()) to = &bot;
  }
  if (to == nullptr) {
    co_await stream_text(io, request.group_bots.empty()
                                 ? "Handing over works in group chats."
                                 : "Name another bot of this group after /demo handoff.");
    co_return TurnEnd{};
  }
  if (!co_await stream_text(io, "Handing this to " + to->name + ", who knows it best.")) {
    co_return TurnEnd{};
  }
  io.hand_over(to->id);
  co_return TurnEnd{};
}

}  // namespace korvi::service::demo
