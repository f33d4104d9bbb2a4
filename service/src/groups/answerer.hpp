#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvi::service::groups {

/// What the choice of the answering bot knows of each member bot.
struct Candidate {
  std::string id;
  std::string name;
  std::string title;
  std::string instruction;
};

/// The member bot a message mentions: "@" at the start or after white space, followed by the
/// bot's name (any case) and then the end, white space or punctuation. The longest name wins where
/// names share a beginning, the earliest mention where several bots are named. Nothing when no
/// member bot is mentioned.
std::optional<std::string> mentioned_bot(std::string_view text, const std::vector<Candidate>& bots);

/// BM25 scores of `text` against each bot's name, title and instructions, in the bots' order.
std::vector<double> relevance(std::string_view text, const std::vector<Candidate>& bots);

/// Who answers `text`: the mentioned bot; otherwise the lead in LEAD mode; in AUTO mode the most
/// relevant bot, the lead winning any tie (and a message that matches no bot at all), then the
/// earlier bot. `bots` is never empty.
std::string answering_bot(std::string_view text, const std::vector<Candidate>& bots,
                          std::string_view reply_mode, std::string_view lead_bot_id);

}  // namespace korvi::service::groups
