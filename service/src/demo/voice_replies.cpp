// The practice bot's spoken replies. Voice chat speaks a reply sentence by sentence while it
// streams, so the reply is written as speech markup the client splits and strips.
#include "demo/voice_replies.hpp"

#include <algorithm>
#include <array>

#include "core/text.hpp"
#include "demo/bot.hpp"

namespace korvi::service::demo {

namespace asio = boost::asio;

namespace {

// The Devanagari block, U+0900 to U+097F, starts with the UTF-8 bytes E0 A4 or E0 A5.
bool has_devanagari(std::string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) == 0xE0) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next == 0xA4 || next == 0xA5) return true;
    }
  }
  return false;
}

// What the person said, fit to stand inside markup: angle brackets would read as tags, and the
// client shows the text without decoding entities, so they become spaces.
std::string fit_for_markup(std::string_view text) {
  std::string out = clip(text, 200);
  std::ranges::replace_if(
      out, [](char c) { return c == '<' || c == '>'; }, ' ');
  return trim(out);
}

// Spoken questions come without a question mark, so their first word tells too.
bool is_question(std::string_view text) {
  if (text.ends_with('?')) return true;
  const std::string first = ascii_lower(text.substr(0, text.find(' ')));
  static constexpr std::array<std::string_view, 14> kAsking = {
      "what", "how",   "why", "when", "where", "who",  "which",
      "can",  "could", "is",  "are",  "do",    "does", "will"};
  return std::ranges::find(kAsking, first) != kAsking.end();
}

std::string sentence(std::string_view text) {
  return "<s>" + std::string(text) + "</s>";
}

}  // namespace

std::string spoken_reply(const chat::TurnRequest& request) {
  const std::string first_name = request.person_name.substr(0, request.person_name.find(' '));
  const std::string heard = fit_for_markup(request.text);
  std::vector<std::string> sentences;
  std::string lang;
  if (has_devanagari(request.text)) {
    lang = "hi-IN";
    sentences = {
        sentence("नमस्ते" + (first_name.empty() ? "" : " " + first_name) + "।"),
        sentence("मैं " + request.bot.name + " हूँ।"),
        sentence("आपने कहा: “" + heard + "”।"),
        sentence("इस अभ्यास सेवा पर मैं केवल आपकी बात और अपने निर्देशों से उत्तर देता हूँ।"),
    };
  } else {
    lang = "en-US";
    std::string intro = "I'm " + request.bot.name;
    if (!request.bot.title.empty()) intro += ", your " + request.bot.title;
    sentences = {
        sentence("Hi" + (first_name.empty() ? "" : " " + first_name) + "!"),
        sentence(intro + "."),
        sentence("I heard you say: “" + heard + "”."),
        sentence(is_question(request.text) ? "That's a good question." : "Thanks for telling me."),
        sentence("On this practice service I answer from what you say and my brief only, so I "
                 "can't look anything up yet."),
    };
  }
  // A short pause after the greeting, as a person would make.
  std::string out = "<voice lang=\"" + lang + "\">" + sentences.front() + "<break time=\"300ms\"/>";
  for (std::size_t i = 1; i < sentences.size(); ++i) out += " " + sentences[i];
  return out + "</voice>";
}

asio::awaitable<chat::TurnEnd> voice_reply(const chat::TurnRequest& request, chat::TurnIo& io) {
  const std::string text = spoken_reply(request);
  std::size_t start = 0;
  while (start < text.size()) {
    // A piece is a word with the spaces that follow it; spaces are ASCII, so UTF-8 stays whole.
    auto end = text.find(' ', start);
    end = end == std::string::npos ? text.size() : text.find_first_not_of(' ', end);
    if (end == std::string::npos) end = text.size();
    if (const bool more = co_await io.pause(io.pace()); !more) co_return chat::TurnEnd{};
    io.send({{"type", "delta"}, {"text", text.substr(start, end - start)}, {"voice", true}});
    start = end;
  }
  co_return chat::TurnEnd{};
}

}  // namespace korvi::service::demo
