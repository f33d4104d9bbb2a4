// The practice bot's showcases: one short script per kind of frame a reply can carry.
#include "core/crypto.hpp"
#include "core/text.hpp"
#include "demo/bot.hpp"

namespace korvi::service::demo {

namespace asio = boost::asio;

namespace {

// The short bot description used as the from and to of a bot_talk_start frame.
Json bot_ref(const BotProfile& bot) {
  return {{"id", bot.id}, {"name", bot.name}, {"title", bot.title}};
}

// Nested JSON is built in plain functions, outside the coroutines: GCC 12's coroutine code
// crashed at run time on nested braced temporaries made between awaits.
Json memory_card(const std::string& call_id, const std::string& bot_id) {
  // Gets a fresh id on every call, so each run of the showcase produces a different memory.
  Json memory = {{"id", new_id()},
                 {"agent_id", bot_id},
                 {"content", "Prefers short answers"},
                 {"shared", false},
                 {"reason", "You asked for shorter replies twice."}};
  Json card = {{"kind", "memory_suggestion"}, {"memory", std::move(memory)}};
  return {{"type", "card"}, {"call_id", call_id}, {"card", std::move(card)}};
}

// A permission request that carries a payment block. The only choices offered are allow_once and
// deny, and the amount 12.5 matches the $12.50 that demo_payment states in its text.
Json payment_request() {
  return {{"tool", "browser_pay"},
          {"name", "Pay"},
          {"summary", "Buy the e-book “Working with bots”"},
          {"choices", {"allow_once", "deny"}},
          {"payment",
           {{"amount", 12.5},
            {"currency", "USD"},
            {"merchant", "Example Books"},
            {"url", "https://books.example.com/checkout"},
            {"description", "One e-book: “Working with bots”"}}}};
}

Json bank_form() {
  // demo_question reads the account answer and the password secret by these field names, so
  // renaming a field changes that reply.
  const Json fields = {
      {{"name", "code"},
       {"label", "The code sent to your phone"},
       {"type", "otp"},
       {"required", true}},
      {{"name", "password"},
       {"label", "Bank password"},
       {"type", "secret"},
       {"required", true},
       {"hint", "It goes straight to the computer"}},
      {{"name", "account"},
       {"label", "Which account?"},
       {"type", "choice"},
       {"options", {"Checking", "Savings"}},
       {"required", false}},
  };
  return {{"title", "Sign in to Example Bank"},
          {"message", "I need these to carry on."},
          {"fields", fields}};
}

}  // namespace

// Each step is streamed as reply text first and only then sent as a step frame. If streaming
// reports a stop, that step's frame is never sent.
asio::awaitable<TurnEnd> demo_steps(const TurnRequest&, TurnIo& io) {
  for (const char* step : {"Let me look at your calendar first.", "Now the open tasks."}) {
    if (const bool more = co_await stream_text(io, step); !more) co_return TurnEnd{};
    io.send({{"type", "step"}, {"text", step}});
  }
  co_await stream_text(io, "Done: two meetings today and three open tasks, none of them late.");
  co_return TurnEnd{};
}

// Two tool calls, each with its own call id. The first goes start, progress, end ok. The second
// goes start, end error. Every wait is four paces. A stop during a wait ends the turn, leaving the
// open call without a tool_end.
asio::awaitable<TurnEnd> demo_tools(const TurnRequest&, TurnIo& io) {
  const auto search = io.new_call_id();
  io.send({{"type", "tool_start"},
           {"call_id", search},
           {"tool", "web_search"},
           {"name", "Web search"},
           {"label", "Searching the web for “team offsite ideas”"}});
  if (const bool more = co_await io.pause(io.pace() * 4); !more) co_return TurnEnd{};
  io.send({{"type", "tool_progress"}, {"call_id", search}, {"label", "Reading 3 results"}});
  if (const bool more = co_await io.pause(io.pace() * 4); !more) co_return TurnEnd{};
  io.send({{"type", "tool_end"}, {"call_id", search}, {"tool", "web_search"}, {"status", "ok"}});
  const auto issues = io.new_call_id();
  io.send({{"type", "tool_start"},
           {"call_id", issues},
           {"tool", "mcp__github__list_issues"},
           {"name", "List issues"},
           {"label", "Listing open issues"},
           {"server", "GitHub"}});
  if (const bool more = co_await io.pause(io.pace() * 4); !more) co_return TurnEnd{};
  io.send({{"type", "tool_end"},
           {"call_id", issues},
           {"tool", "mcp__github__list_issues"},
           {"status", "error"}});
  co_await stream_text(io,
                       "I found three offsite ideas on the web. GitHub didn't answer, so the "
                       "open issues are left out.");
  co_return TurnEnd{};
}

asio::awaitable<TurnEnd> demo_permission(const TurnRequest&, TurnIo& io) {
  if (const bool more = co_await stream_text(io, "I'd like to send the weekly summary by email. ");
      !more)
    co_return TurnEnd{};
  const auto call = io.new_call_id();
  const Json tool = {
      {"tool", "mcp__gmail__send_email"}, {"name", "Send email"}, {"server", "Gmail"}};
  // The permission request is the tool fields plus this call id and a summary. The later tool
  // frames reuse the same id, so the client can tie them to the request.
  Json request = tool;
  request["call_id"] = call;
  request["summary"] = "Send “Weekly summary” to team@example.com";
  // An empty result means nobody answered. Otherwise it holds the chosen answer, such as deny or
  // always.
  const auto decision = co_await io.ask_permission(request);
  // Checked before the answer, so a stopped turn ends silently whatever the decision holds.
  if (io.stopped()) co_return TurnEnd{};
  if (!decision) {
    co_await stream_text(io, "Nobody answered, so I didn't send it.");
  } else if (*decision == "deny") {
    io.send(
        {{"type", "tool_end"}, {"call_id", call}, {"tool", tool["tool"]}, {"status", "denied"}});
    co_await stream_text(io, "Okay, I won't send it.");
  } else {
    // Any answer other than deny counts as allowed. Only "always" changes the closing text; the
    // frames are the same either way.
    Json start = tool;
    start.update({{"type", "tool_start"}, {"call_id", call}, {"label", "Sending the summary"}});
    io.send(start);
    if (const bool more = co_await io.pause(io.pace() * 4); !more) co_return TurnEnd{};
    io.send({{"type", "tool_end"}, {"call_id", call}, {"tool", tool["tool"]}, {"status", "ok"}});
    const std::string text = *decision == "always"
                                 ? "Sent. I'll send email without asking from now on."
                                 : "Sent. I'll ask again next time.";
    co_await stream_text(io, text);
  }
  co_return TurnEnd{};
}

asio::awaitable<TurnEnd> demo_payment(const TurnRequest&, TurnIo& io) {
  if (const bool more = co_await stream_text(io, "The e-book you wanted costs $12.50. "); !more)
    co_return TurnEnd{};
  const Json request = payment_request();
  // Any answer except deny counts as consent. No answer is treated like deny.
  const auto decision = co_await io.ask_permission(request);
  if (io.stopped()) co_return TurnEnd{};
  const std::string text =
      decision && *decision != "deny"
          ? "Thanks. The browser tab is yours: pay there, I never type card details."
          : "Okay, no purchase.";
  co_await stream_text(io, text);
  co_return TurnEnd{};
}

asio::awaitable<TurnEnd> demo_question(const TurnRequest&, TurnIo& io) {
  if (const bool more = co_await stream_text(io, "Your bank wants to check it's you. "); !more)
    co_return TurnEnd{};
  const Json request = bank_form();
  // The answer, when one comes, holds plain answers as JSON and secrets kept apart from them.
  const auto answer = co_await io.ask_input(request);
  if (io.stopped()) co_return TurnEnd{};
  if (!answer) {
    co_await stream_text(io, "No problem, I'll leave the bank alone.");
    co_return TurnEnd{};
  }
  // Secrets are used and forgotten: the reply only says whether one came.
  std::string text = "Thanks, I'm in";
  // value() returns null when account is missing, and the is_string check also skips non-text
  // answers, so either case adds nothing. A chosen name is clipped to 100 characters.
  const auto account = answer->answers.value("account", Json());
  if (account.is_string()) text += " and looking at " + clip(account.get<std::string>(), 100);
  // The reply says only whether a password arrived, never its content.
  text += answer->secrets.contains("password") ? ". I used your password without seeing it."
                                               : ". I didn't get a password, though.";
  co_await stream_text(io, text);
  co_return TurnEnd{};
}

asio::awaitable<TurnEnd> demo_ask(const TurnRequest& request, TurnIo& io) {
  // The name is everything after the command, trimmed, and is matched against whole crew names
  // ignoring case. For example, "/demo ask  rhea" matches a bot named Rhea. The text must be at
  // least as long as the command, because substr throws when its start is past the end.
  auto rest = trim(std::string_view(request.text).substr(std::string_view("/demo ask").size()));
  const BotProfile* other = nullptr;
  for (const auto& bot : request.crew) {
    // The asking bot is skipped. When two crew bots share a name, the last one in the list is
    // picked.
    if (bot.id != request.bot.id && ascii_lower(bot.name) == ascii_lower(rest)) other = &bot;
  }
  if (other == nullptr) {
    co_await stream_text(
        io, "There's no other bot called “" + clip(rest, 100) + "” in this workspace.");
    co_return TurnEnd{};
  }
  const auto call = io.new_call_id();
  io.send({{"type", "tool_start"},
           {"call_id", call},
           {"tool", "ask_bot"},
           {"name", "Asking " + other->name},
           {"label", "Asking " + other->name}});
  // The bot talk reuses the tool call's id, so the client can show the conversation under that
  // tool row.
  io.send({{"type", "bot_talk_start"},
           {"call_id", call},
           {"from", bot_ref(request.bot)},
           {"to", bot_ref(*other)},
           {"task", "Tell me in one line what you're working on."}});
  // Two progress labels, each after a four-pace wait. A stop leaves both the tool call and the bot
  // talk open.
  for (const auto& label : {other->name + " is reading", other->name + " is writing"}) {
    if (const bool more = co_await io.pause(io.pace() * 4); !more) co_return TurnEnd{};
    io.send({{"type", "bot_talk_step"}, {"call_id", call}, {"label", label}});
  }
  const std::string answer = "I'm " + other->name +
                             (other->title.empty() ? "" : ", " + other->title) +
                             ", and I'm free to help.";
  // The talk is closed before the tool call, so the tool_end arrives last.
  io.send({{"type", "bot_talk_end"}, {"call_id", call}, {"status", "ok"}, {"reply", answer}});
  io.send({{"type", "tool_progress"}, {"call_id", call}, {"label", "Asked " + other->name}});
  io.send({{"type", "tool_end"}, {"call_id", call}, {"tool", "ask_bot"}, {"status", "ok"}});
  co_await stream_text(io, other->name + " says: “" + answer + "”");
  co_return TurnEnd{};
}

asio::awaitable<TurnEnd> demo_app(const TurnRequest&, TurnIo& io) {
  // Sends one connection_needed frame and does not wait for a reply. The turn ends right after the
  // text.
  io.send({{"type", "connection_needed"},
           {"call_id", io.new_call_id()},
           {"server_id", "slack"},
           {"server", "Slack"},
           {"action", "connect"}});
  co_await stream_text(io, "I need a Slack account connected before I can post there.");
  co_return TurnEnd{};
}

asio::awaitable<TurnEnd> demo_card(const TurnRequest& request, TurnIo& io, Services& svc) {
  // The page is written before any text streams, so a failed write ends the turn with page_error
  // and no text. new_page_card signals that failure with null JSON.
  Json page = new_page_card(svc, request.bot, io.new_call_id(), "Launch checklist",
                            "1. Write the announcement.\n2. Tell support.\n3. Ship.\n");
  if (page.is_null()) co_return page_error();
  // Built before the first await, as the note above new_page_card's neighbour helpers requires.
  Json memory = memory_card(io.new_call_id(), request.bot.id);
  if (const bool more = co_await stream_text(io, "I wrote the checklist down. "); !more)
    co_return TurnEnd{};
  io.send(std::move(page));
  io.send(std::move(memory));
  co_await stream_text(io, "And I'd like to remember something about you.");
  co_return TurnEnd{};
}

asio::awaitable<TurnEnd> demo_file(const TurnRequest&, TurnIo& io) {
  if (const bool more = co_await stream_text(io, "Here's the report as a file. "); !more)
    co_return TurnEnd{};
  static constexpr std::string_view kReport =
      "week,leads,replies,meetings\n"
      "1,42,9,3\n"
      "2,51,12,4\n"
      "3,47,11,5\n"
      "4,58,15,6\n";
  // When saving fails, the intro text has already streamed, and the turn ends with FILE_ERROR.
  auto file = io.attach_file("report.csv", "text/csv", kReport);
  if (!file) co_return TurnEnd{"FILE_ERROR", "The bot couldn't save the file. Try again."};
  io.send({{"type", "attachment"}, {"file", std::move(*file)}});
  co_return TurnEnd{};
}

asio::awaitable<TurnEnd> demo_error(const TurnRequest&, TurnIo& io) {
  // Streams half a sentence and then ends with an error code, so a reply that breaks off midway
  // can be seen.
  if (const bool more = co_await stream_text(io, "Let me think about "); !more) co_return TurnEnd{};
  co_return TurnEnd{"MODEL_ERROR", "The bot could not answer right now."};
}

asio::awaitable<TurnEnd> demo_long(const TurnRequest&, TurnIo& io) {
  // Built once, on the first call, from forty numbered sentences. Later calls stream the same
  // text.
  static const std::string text = [] {
    std::string out;
    for (int i = 1; i <= 40; ++i) {
      out += "Point " + std::to_string(i) +
             ": a long reply streams in small pieces so you can stop it at any moment. ";
    }
    return out;
  }();
  co_await stream_text(io, text);
  co_return TurnEnd{};
}

asio::awaitable<TurnEnd> demo_echo(const TurnRequest& request, TurnIo& io) {
  constexpr std::string_view kCommand = "/demo echo";
  auto rest = std::string_view(request.text).substr(kCommand.size());
  // One separator after the word goes; everything else, new lines included, is the reply.
  if (!rest.empty() && (rest.front() == ' ' || rest.front() == '\n')) rest.remove_prefix(1);
  // An empty rest, as in a bare "/demo echo", gets the placeholder instead of an empty reply.
  co_await stream_text(io, rest.empty() ? std::string_view("(nothing to echo)") : rest);
  co_return TurnEnd{};
}

}  // namespace korvi::service::demo
