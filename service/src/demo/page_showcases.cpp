// The practice bot's pages: it writes a plan, keeps a tracker it ticks off while it works, and
// ticks one more task on request, each change going out live and as a page card in the reply.
#include <array>

#include "core/text.hpp"
#include "demo/bot.hpp"
#include "pages/changes.hpp"

namespace korvi::service::demo {

namespace asio = boost::asio;

namespace {

constexpr std::string_view kPlanTitle = "Launch plan";
constexpr std::string_view kPlan = R"(# Launch plan

A plan for shipping the spring release, kept up to date as the work moves.

## Goals
- Ship on **May 12**
- Keep support tickets under 20 a day

## Tasks
- [x] Freeze the feature list
- [ ] Write the announcement
- [ ] Brief the support team

## Order of work
1. Draft
2. Review
3. Publish

| Step | Owner | When |
|---|---|---|
| Draft | Nova | Monday |
| Review | Rhea | Wednesday |

```ts
export const launchDay = new Date('2026-05-12');
```
)";

constexpr std::string_view kTrackerTitle = "Launch tracker";
constexpr auto kTrackerTasks = std::to_array<std::string_view>({
    "Draft the announcement",
    "Line up the support answers",
    "Check the pricing page",
    "Ship it",
});

std::string tracker_content() {
  std::string out = "# Launch tracker\n\nWhat's left before the release goes out.\n\n";
  for (const auto task : kTrackerTasks) out += "- [ ] " + std::string(task) + "\n";
  return out;
}

Json page_card(const std::string& call_id, const pages::Page& page, bool created) {
  Json summary = {{"id", page.id},
                  {"title", page.title},
                  {"snippet", pages::snippet(page.content)},
                  {"action", created ? "created" : "updated"}};
  Json card = {{"kind", "page"}, {"page", std::move(summary)}};
  return {{"type", "card"}, {"call_id", call_id}, {"card", std::move(card)}};
}

// The content with its first open task ticked off, or a done task added when none was open.
std::string tick_next(std::string_view content) {
  std::size_t start = 0;
  while (start < content.size()) {
    const auto end = std::min(content.find('\n', start), content.size());
    const auto line = content.substr(start, end - start);
    const auto mark = line.find_first_not_of(' ');
    if (mark != std::string_view::npos && line.substr(mark + 1, 5) == " [ ] " &&
        (line[mark] == '-' || line[mark] == '*' || line[mark] == '+')) {
      std::string out(content);
      out[start + mark + 3] = 'x';
      return out;
    }
    start = end + 1;
  }
  std::string out(content);
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out + "- [x] Checked in on this page\n";
}

}  // namespace

TurnEnd page_error() {
  return TurnEnd{"PAGE_ERROR", "The bot couldn't write the page. Try again."};
}

Json new_page_card(Services& svc, const BotProfile& bot, const std::string& call_id,
                   std::string title, std::string content) {
  auto page = pages::create_for_bot(svc, bot.id, std::move(title), std::move(content));
  if (!page) return nullptr;
  return page_card(call_id, *page, true);
}

asio::awaitable<TurnEnd> demo_page(const TurnRequest& request, TurnIo& io, Services& svc) {
  if (const bool more = co_await stream_text(io, "I wrote the plan down as a page. "); !more)
    co_return TurnEnd{};
  auto page =
      pages::create_for_bot(svc, request.bot.id, std::string(kPlanTitle), std::string(kPlan));
  if (!page) co_return page_error();
  io.send(page_card(io.new_call_id(), *page, true));
  co_await stream_text(io, "Open it to change anything; I'll keep it current too.");
  co_return TurnEnd{};
}

asio::awaitable<TurnEnd> demo_tracker(const TurnRequest& request, TurnIo& io, Services& svc) {
  auto page =
      pages::create_for_bot(svc, request.bot.id, std::string(kTrackerTitle), tracker_content());
  if (!page) co_return page_error();
  // Every change names the same call, so the reply keeps one card that shows the newest state.
  const auto call_id = io.new_call_id();
  io.send(page_card(call_id, *page, true));
  for (const auto task : kTrackerTasks) {
    if (const bool more = co_await io.pause(io.pace() * 20); !more) co_return TurnEnd{};
    auto ticked = pages::update_for_bot(svc, request.bot.id, page->id, tick_next);
    if (!ticked) co_return page_error();
    // Someone deleted the tracker while the bot worked on it: there is nothing left to tick.
    if (!*ticked) break;
    io.send({{"type", "step"}, {"text", "Ticked off: " + std::string(task)}});
    io.send(page_card(call_id, **ticked, false));
  }
  co_await stream_text(io, "The tracker is up to date.");
  co_return TurnEnd{};
}

asio::awaitable<TurnEnd> demo_tick(const TurnRequest& request, TurnIo& io, Services& svc) {
  // The title is everything after "/demo tick", as written.
  constexpr std::size_t kPrefix = std::string_view("/demo").size();
  auto rest = trim(std::string_view(request.text).substr(kPrefix));
  const auto title = trim(std::string_view(rest).substr(std::min(rest.size(), std::size_t{4})));
  auto found = pages::bot_page_titled(svc, request.bot.id, title);
  if (!found) co_return page_error();
  if (!*found) {
    co_await stream_text(io, "I have no page called “" + clip(title, 200) + "”.");
    co_return TurnEnd{};
  }
  auto ticked = pages::update_for_bot(svc, request.bot.id, (*found)->id, tick_next);
  if (!ticked) co_return page_error();
  if (!*ticked) {
    co_await stream_text(io, "That page was deleted just now.");
    co_return TurnEnd{};
  }
  io.send(page_card(io.new_call_id(), **ticked, false));
  co_await stream_text(io, "Ticked off the next task on “" + clip(title, 200) + "”.");
  co_return TurnEnd{};
}

}  // namespace korvi::service::demo
