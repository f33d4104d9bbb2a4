/*
 * Routes each message to the practice bot's reply. Browse and routine requests are checked first;
 * then, after a leading mention is dropped in group chats, app uses; then "/demo <word>" showcases
 * looked up in a table; then a voice reply or a plain streamed one. Plain text goes out through
 * stream_text, which pauses at the turn's pace before each word and stops once a pause reports the
 * turn is over. clip keeps quoted text short without splitting a UTF-8 sequence.
 */
#include "demo/bot.hpp"

#include <array>

#include "core/text.hpp"
#include "demo/app_tools.hpp"
#include "demo/voice_replies.hpp"

namespace korvi::service::demo {

namespace asio = boost::asio;

namespace {

using Script = asio::awaitable<TurnEnd> (*)(const TurnRequest&, TurnIo&);
/// A showcase that writes to the service's own records, such as pages.
using WritingScript = asio::awaitable<TurnEnd> (*)(const TurnRequest&, TurnIo&, Services&);

// reply calls script when it is set and writing otherwise, so every entry must set one of the two.
struct Showcase {
  std::string_view word;
  Script script;
  WritingScript writing = nullptr;
};

// Searched in order by reply, and its words must be lower case because showcase_word lower-cases
// what it returns. "browse" and "routine" are absent: reply handles them before this table. When
// their services were not given, those words fall through to the help text.
constexpr auto kShowcases = std::to_array<Showcase>({
    {"steps", demo_steps},
    {"tools", demo_tools},
    {"permission", demo_permission},
    {"payment", demo_payment},
    {"question", demo_question},
    {"ask", demo_ask},
    {"app", demo_app},
    {"card", nullptr, demo_card},
    {"file", demo_file},
    {"files", demo_files},
    {"error", demo_error},
    {"long", demo_long},
    {"echo", demo_echo},
    {"code", demo_code},
    {"math", demo_math},
    {"diagram", demo_diagram},
    {"chart", demo_chart},
    {"rich", demo_rich},
    {"busy", demo_busy},
    {"memory", demo_memory},
    {"page", nullptr, demo_page},
    {"tracker", nullptr, demo_tracker},
    {"tick", nullptr, demo_tick},
    {"handoff", demo_handoff},
});

constexpr std::string_view kHelp =
    "I'm the practice bot of this local service. Start a message with one of these to see what a "
    "reply can hold: /demo steps, /demo tools, /demo permission, /demo payment, /demo question, "
    "/demo ask <bot name>, /demo app, /demo app <app> <tool> <json>, /demo card, /demo memory, "
    "/demo file, "
    "/demo files [kind], /demo error, /demo "
    "long, "
    "/demo busy, /demo code, /demo math, /demo diagram, /demo chart, /demo rich (all of them in "
    "one "
    "reply), /demo browse <address>, "
    "/demo echo <text>, /demo routine [name], /demo page, /demo tracker, /demo tick <page title>.";

// The word after "/demo", lower-cased, when the message starts with it.
std::optional<std::string> showcase_word(std::string_view text) {
  constexpr std::string_view kPrefix = "/demo";
  // Case-insensitive prefix match. substr clamps, so a message shorter than the prefix simply
  // fails to match.
  if (ascii_lower(text.substr(0, kPrefix.size())) != kPrefix) return std::nullopt;
  auto rest = text.substr(kPrefix.size());
  // Rejects words that only start with the prefix, such as "/demos". "/demo" alone passes with an
  // empty rest.
  if (!rest.empty() && rest.front() != ' ') return std::nullopt;
  const auto word = trim(rest);
  // Keeps only the first word: "/DEMO Steps please" gives "steps". A bare "/demo" gives an empty
  // word, which matches no showcase and so draws the help text.
  return ascii_lower(std::string_view(word).substr(0, word.find(' ')));
}

}  // namespace

std::string clip(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return std::string(text);
  // Backs the cut up while the byte there is a UTF-8 continuation byte, so the cut lands on a
  // sequence start. For example, "héllo" clipped to 2 bytes finds a continuation byte at index 2,
  // cuts at 1 and returns "h…". The ellipsis is added beyond the limit.
  std::size_t cut = bytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "…";
}

std::string plain_reply(const TurnRequest& request) {
  std::string out = "Hi";
  // Only the first word of the person's name is used: "Ada Lovelace" gives "Hi Ada".
  if (!request.person_name.empty())
    out += " " + request.person_name.substr(0, request.person_name.find(' '));
  out += "! I'm " + request.bot.name;
  if (!request.bot.title.empty()) out += ", your " + request.bot.title;
  out += ".";
  // The brief is the instruction's first line, trimmed and clipped to 200 bytes. An instruction
  // that starts with a newline gives an empty brief, and that sentence is left out.
  const auto brief =
      trim(std::string_view(request.bot.instruction).substr(0, request.bot.instruction.find('\n')));
  if (!brief.empty()) out += " I work to this brief: “" + clip(brief, 200) + "”.";
  out += " You wrote: “" + clip(request.text, 300) + "”.";
  if (request.text.back() == '?') {
    out +=
        " That's a good question. On this practice service I can only answer from your message "
        "and my brief, so I can't look anything up yet.";
  } else {
    out += " Noted. On this practice service I answer from your message and my brief only.";
  }
  out += " Send /demo to see everything a reply can show.";
  return out;
}

asio::awaitable<bool> stream_text(TurnIo& io, std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    // A piece is a word with the spaces that follow it; spaces are ASCII, so UTF-8 stays whole.
    auto end = text.find(' ', start);
    // A piece runs from a word's start to the next non-space, so "Hi  there" streams as "Hi  " and
    // then "there". The following check covers trailing spaces, where no non-space follows.
    end = end == std::string_view::npos ? text.size() : text.find_first_not_of(' ', end);
    if (end == std::string_view::npos) end = text.size();
    // The pause comes before each send, so a stopped turn sends nothing more and the caller learns
    // of it through the false result.
    if (const bool more = co_await io.pause(io.pace()); !more) co_return false;
    io.send({{"type", "delta"}, {"text", std::string(text.substr(start, end - start))}});
    start = end;
  }
  co_return true;
}

asio::awaitable<TurnEnd> DemoBot::reply(const TurnRequest& request, TurnIo& io) {
  // Browse and routine are matched on the raw text, before any mention is dropped, and only when
  // their services exist. Otherwise they reach the showcase lookup below.
  if (auto address = browse_request(request.text); address && computers_ != nullptr) {
    co_return co_await demo_browse(request, io, *svc_, *computers_, std::move(*address));
  }
  if (routine_request(request.text) && scheduler_ != nullptr) {
    co_return co_await demo_routine(request, io, *svc_, *scheduler_);
  }
  // In a group chat the message may begin by mentioning the bot; a showcase may follow it.
  std::string_view text = request.text;
  // Matched case-insensitively, only in group chats, and it needs the trailing space: for a bot
  // named Nova, "@nova /demo steps" becomes "/demo steps".
  const std::string mention = "@" + request.bot.name + " ";
  if (!request.group_bots.empty() &&
      ascii_lower(text.substr(0, mention.size())) == ascii_lower(mention)) {
    text.remove_prefix(mention.size());
  }
  if (auto use = app_request(text); use && apps_ != nullptr) {
    co_return co_await demo_app_use(request, io, *svc_, *apps_, std::move(*use));
  }
  if (auto word = showcase_word(text)) {
    for (const auto& showcase : kShowcases) {
      if (showcase.word != *word) continue;
      if (showcase.script != nullptr) co_return co_await showcase.script(request, io);
      co_return co_await showcase.writing(request, io, *svc_);
    }
    // A "/demo" word with no entry gets the help list. The stop result is not needed, since the
    // turn ends the same way.
    co_await stream_text(io, kHelp);
    co_return TurnEnd{};
  }
  if (request.voice) co_return co_await voice_reply(request, io);
  co_await stream_text(io, plain_reply(request));
  co_return TurnEnd{};
}

}  // namespace korvi::service::demo
