/*
 * Picks which member bot of a group answers a message. An @-mention of a bot's name decides first.
 * Otherwise LEAD mode, or any mode other than AUTO, gives the lead bot, while AUTO mode ranks the
 * bots with BM25 over their name, title and instructions. words_of splits both the message and
 * each bot's text the same way, into lowercased words without stop words. Scores are rebuilt from
 * the candidates on every call, and nothing is kept between calls.
 */
#include "groups/answerer.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

#include "groups/store.hpp"

namespace korvi::service::groups {
namespace {

// The usual BM25 constants: how fast repeated words stop counting, and how much long
// instructions are weighed down against short ones.
constexpr double kK1 = 1.2;
constexpr double kB = 0.75;

char lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool word_char(char c) {
  // Bytes of UTF-8 sequences count as letters, so words in any script stay whole.
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || static_cast<unsigned char>(c) >= 0x80;
}

// Words too common to say anything about which bot fits.
const std::set<std::string, std::less<>>& stop_words() {
  static const std::set<std::string, std::less<>> words = {
      "a",   "an",   "and", "are",  "as",     "at",   "be",   "but",  "by",    "can",  "do",
      "for", "from", "has", "have", "how",    "i",    "in",   "is",   "it",    "me",   "my",
      "of",  "on",   "or",  "our",  "please", "so",   "that", "the",  "their", "them", "this",
      "to",  "us",   "was", "we",   "what",   "when", "who",  "will", "with",  "you",  "your"};
  return words;
}

std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    if (!word.empty() && !stop_words().contains(word)) words.push_back(word);
    word.clear();
  };
  for (char c : text) {
    if (word_char(c)) {
      word.push_back(lower(c));
    } else {
      flush();
    }
  }
  flush();
  return words;
}

// Compares byte by byte with ASCII case folding, so "ANNA" matches "anna"; strings of different
// byte length never match.
bool same_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::optional<std::string> mentioned_bot(std::string_view text,
                                         const std::vector<Candidate>& bots) {
  // Mentions are tried left to right and the first one that names a bot returns, which is why the
  // earliest mention wins.
  for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
    // An "@" inside a word, as in "a@b", is not a mention.
    if (at > 0 && std::isspace(static_cast<unsigned char>(text[at - 1])) == 0) continue;
    const auto rest = text.substr(at + 1);
    const Candidate* best = nullptr;
    for (const auto& bot : bots) {
      const auto& name = bot.name;
      if (name.empty() || rest.size() < name.size()) continue;
      if (!same_ignoring_case(rest.substr(0, name.size()), name)) continue;
      // The name must end where a word ends: for the text "@Anna", the bot "Ann" is skipped
      // because "a" follows.
      if (rest.size() > name.size() && word_char(rest[name.size()])) continue;
      // For the text "@Ann Lee hi", both "Ann" and "Ann Lee" match, and the longer name is kept.
      if (best == nullptr || name.size() > best->name.size()) best = &bot;
    }
    if (best != nullptr) return best->id;
  }
  return std::nullopt;
}

std::vector<double> relevance(std::string_view text, const std::vector<Candidate>& bots) {
  std::vector<std::map<std::string, int>> counts;
  std::vector<double> lengths;
  std::map<std::string, int> holders;  // how many bots' texts hold each word
  for (const auto& bot : bots) {
    auto& count = counts.emplace_back();
    // The spaces keep the last word of one field from fusing with the first word of the next.
    const auto words = words_of(bot.name + " " + bot.title + " " + bot.instruction);
    for (const auto& w : words) ++count[w];
    // Each distinct word of this bot adds one to its holder count, however often the bot repeats
    // it.
    for (const auto& [w, n] : count) ++holders[w];
    // The length counts words after stop words are removed, repeats included.
    lengths.push_back(static_cast<double>(words.size()));
  }
  double average = 0;
  for (double l : lengths) average += l;
  average = bots.empty() ? 0 : average / static_cast<double>(bots.size());
  const auto n_bots = static_cast<double>(bots.size());
  std::vector<double> scores(bots.size(), 0.0);
  // A word the message repeats adds its score again on each repeat.
  for (const auto& term : words_of(text)) {
    auto held = holders.find(term);
    if (held == holders.end()) continue;
    const auto n = static_cast<double>(held->second);
    // With 3 bots, a word held by 1 bot gives log(1 + 2.5/1.5) ≈ 0.98, and a word held by all 3
    // gives log(1 + 0.5/3.5) ≈ 0.13. The argument always exceeds 1, so idf stays positive.
    const double idf = std::log(1 + (n_bots - n + 0.5) / (n + 0.5));
    for (std::size_t i = 0; i < bots.size(); ++i) {
      auto it = counts[i].find(term);
      if (it == counts[i].end()) continue;
      const auto tf = static_cast<double>(it->second);
      // A bot with twice the average length gets a norm of 2, which enlarges the denominator and
      // lowers its score.
      const double norm = average > 0 ? lengths[i] / average : 1;
      // With tf 2 and norm 1, this adds idf × 2 × 2.2 / (2 + 1.2) = idf × 1.375; further repeats
      // add less and less.
      scores[i] += idf * tf * (kK1 + 1) / (tf + kK1 * (1 - kB + kB * norm));
    }
  }
  return scores;
}

std::string answering_bot(std::string_view text, const std::vector<Candidate>& bots,
                          std::string_view reply_mode, std::string_view lead_bot_id) {
  // A mention beats both modes.
  if (auto mentioned = mentioned_bot(text, bots)) return *mentioned;
  auto lead = std::find_if(bots.begin(), bots.end(),
                           [&](const Candidate& b) { return b.id == lead_bot_id; });
  // bots.front() needs a non-empty list. A lead id that names no bot falls back to the first bot.
  std::string fallback = lead != bots.end() ? lead->id : bots.front().id;
  // Any mode other than kAuto answers with the lead, or the first bot.
  if (reply_mode != kAuto) return fallback;
  const auto scores = relevance(text, bots);
  double best = 0;
  for (double s : scores) best = std::max(best, s);
  // Scores are never negative, so a best of 0 means no message word appears in any bot's text.
  if (best <= 0) return fallback;
  // Scores this close come from rounding, not from the words; they count as a tie.
  constexpr double kTie = 1e-9;
  const auto lead_at = static_cast<std::size_t>(lead - bots.begin());
  // The lead wins whenever its score ties the best.
  if (lead != bots.end() && best - scores[lead_at] < kTie) return lead->id;
  // Otherwise the earliest bot within the tie answers.
  for (std::size_t i = 0; i < bots.size(); ++i) {
    if (best - scores[i] < kTie) return bots[i].id;
  }
  return fallback;
}

}  // namespace korvi::service::groups
