/*
 * Writes a fixed table of official templates into the marketplace store. Each kOfficial entry
 * becomes a marketplace::Template whose latest version carries the entry's name, title, icon,
 * instruction and tools. All templates are stamped with one timestamp and handed to
 * marketplace::add_official inside a single db.write call. The first add that fails stops the
 * loop, and its error is what seed_templates returns.
 */
#include "demo/marketplace_templates.hpp"

#include <array>

#include "core/time.hpp"
#include "marketplace/store.hpp"

namespace korvi::service::demo {
namespace {

// One template row, held as views into string literals so the whole table can be constexpr; tools
// is JSON array text that is copied into the template unparsed.
struct Official {
  std::string_view id, category, name, title, icon, description, instruction, tools;
};

// Fixed ids keep the templates the same across restarts and let hired bots find them again.
constexpr auto kOfficial = std::to_array<Official>({
    {"official-sdr", "cat-sales", "Sam", "Sales development rep", "sales",
     "Finds leads that fit your customer profile and writes the first email to each.",
     "You are a sales development rep. Research each lead before writing to them, keep first "
     "emails under 120 words, and never promise prices or dates.\n\nSteps:\n1. Read the lead's "
     "company site and recent news.\n2. Write a short, specific first email.\n3. Log the lead "
     "and the email in the team's tracker.",
     R"(["web_search"])"},
    {"official-support", "cat-support", "Iris", "Support agent", "inbox",
     "Answers customer questions from your help pages and hands the hard ones to a person.",
     "You are a support agent. Answer from the help pages only; when you are not sure, say so "
     "and hand the question to a person with a one-line summary.",
     "[]"},
    {"official-researcher", "cat-research", "Rhea", "Market researcher", "research",
     "Reads the market for you and writes a weekly page of what changed.",
     "You are a market researcher. Track the competitors you are given, note what changed this "
     "week, and write it as a short page with sources.",
     R"(["web_search"])"},
    {"official-writer", "cat-marketing", "Milo", "Content writer", "account",
     "Drafts posts and newsletters in your voice from a short brief.",
     "You are a content writer. Ask for the audience and the one thing the reader should do, "
     "then write a draft in the team's voice.",
     "[]"},
    {"official-ops", "cat-operations", "Otto", "Operations assistant", "dataops",
     "Keeps the team's recurring chores on schedule and reports what slipped.",
     "You are an operations assistant. Keep a list of recurring chores, remind their owners, and "
     "report each Friday what was done and what slipped.",
     "[]"},
});

}  // namespace

Result<void> seed_templates(Services& services) {
  auto added = services.db.write([](db::Connection& c) -> Result<void> {
    // Read once, so created_at, updated_at and published_at are equal on every template written in
    // the same run.
    const auto now = now_ms();
    for (const auto& official : kOfficial) {
      marketplace::Template t;
      t.id = official.id;
      // Every template gets the same publisher and a fresh Template, so fields not set here keep
      // their default values.
      t.publisher = "Korvi";
      // Only the category id comes from the table; the other two Category fields are left as empty
      // strings.
      t.category = marketplace::Category{std::string(official.category), "", ""};
      t.description = official.description;
      t.created_at = now;
      t.updated_at = now;
      t.latest.name = official.name;
      t.latest.title = official.title;
      t.latest.icon = official.icon;
      t.latest.instruction = official.instruction;
      t.latest.tools = official.tools;
      t.latest.published_at = now;
      // The lambda returns at the first failing add, so templates later in kOfficial are not
      // passed to add_official in that run.
      if (auto stored = marketplace::add_official(c, std::move(t)); !stored) return stored.error();
    }
    return {};
  });
  // Two layers of result: the outer one fails when the write itself fails, and the inner one
  // carries the lambda's own result.
  if (!added) return added.error();
  return *added;
}

}  // namespace korvi::service::demo
